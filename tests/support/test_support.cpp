/*
 * Gives the suites throwaway folders, whole-file reading, a patched copy of the scenes and a way
 * to run a program and capture its output. TempDir owns its folder, so paths handed out by write
 * or gameScenesWith last only as long as it does.
 */
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vantor::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("vantor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // A process id can come round again, so a folder left under the same name is removed first.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Without owner rights on the folder its contents could not be removed; errors go to ec, since a
  // destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& text) const {
  auto p = path_ / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::filesystem::path gameScenesWith(const TempDir& dir, const std::vector<std::filesystem::path>& missions) {
  namespace fs = std::filesystem;
  const fs::path to = dir.path() / "scenes";
  fs::copy(fs::path(VANTOR_SOURCE_DIR) / "scenes", to, fs::copy_options::recursive);
  for (const fs::path& m : missions) fs::copy_file(m, to / m.filename(), fs::copy_options::overwrite_existing);
  return to;
}

ProgramRun runProgram(const std::string& program, const std::string& args) {
  ProgramRun r;
  std::string cmd = program + " " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  int st = ::pclose(p);
  // Exit code 3 gives 3; a shell that did not exit normally gives -1, as a failed popen does.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace vantor::test
