// The program with its window: --screenshot writes the last frame and exits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb_image.h>


#include "platform/render/desktop_window.h"
#include "support/test_support.h"

namespace {

using Outcome = vantor::test::ProgramRun;

Outcome run(const std::string& args) { return vantor::test::runProgram(VANTOR_PROGRAM, args); }

// Finds out by really opening a window on a bare engine. Audio is switched off so that a missing
// sound device has no say in the answer.
bool windowsOpenHere() {
  vantor::Engine e;
  std::string error;
  vantor::WindowSettings s;
  s.audio = false;
  return vantor::DesktopWindow::open(e, s, error) != nullptr;
}

TEST(DesktopProgram, ScreenshotWritesTheLastFrameAsAPngAndExits) {
  if (!windowsOpenHere()) GTEST_SKIP() << "no window with GL here";
  vantor::test::TempDir dir;
  auto shot = dir.path() / "shot.png";
  Outcome r = run("--log --frames 3 --data-dir " + (dir.path() / "data").string() + " --screenshot " + shot.string());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_THAT(r.output, ::testing::HasSubstr("stopped after 3 frames"));
  int w = 0, h = 0, n = 0;
  // stbi_info reads only the image header, which is enough to prove a readable picture of the
  // right size.
  ASSERT_TRUE(stbi_info(shot.c_str(), &w, &h, &n)) << r.output;
  // No --screen was given, so this is the default size.
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // A phone's wider screen.
  r = run("--frames 1 --screen 1560x720 --data-dir " + (dir.path() / "data").string() + " --screenshot " + shot.string());
  // This run writes over the same shot.png; had it left the old picture in place, the width would
  // still read 1280.
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(stbi_info(shot.c_str(), &w, &h, &n)) << r.output;
  EXPECT_EQ(w, 1560);
  EXPECT_EQ(h, 720);

  // A file that cannot be written is an error, not a silent success.
  r = run("--frames 1 --data-dir " + (dir.path() / "data").string() + " --screenshot " +
          (dir.path() / "missing" / "shot.png").string());
  // The folder "missing" is never created, so the write has to fail. The status is 1, unlike the 2
  // of conflicting options.
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_THAT(r.output, ::testing::HasSubstr("cannot write the screenshot"));
}

// Needs no window check, since the two options are refused together before a window matters.
TEST(DesktopProgram, ScreenshotCannotGoHeadless) {
  Outcome r = run("--headless --screenshot x.png");
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.output, ::testing::HasSubstr("cannot go with --headless"));
}

}  // namespace
