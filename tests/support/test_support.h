#pragma once
// Small helpers shared by the test suites.

#include <filesystem>
#include <string>
#include <vector>

namespace vantor::test {

/// A fresh, empty folder under the system temp folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  /// Writes a file in the folder and returns its path.
  std::filesystem::path write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& p);

/// `s` written `n` times over (the nesting and bulk of hostile inputs).
std::string repeat(const std::string& s, int n);

/// What a program run gave: its exit status and its standard output and error together.
struct ProgramRun {
  int status = -1;
  std::string output;
};

/// A copy of the game's scene folder (scenes/ with its prefabs) under `dir`,
/// with each of `missions` (a scene file) copied over the game's file of the
/// same name: a flow test plays a tiny mission of its own in the real menus.
/// Returns the copy's folder, to pass as the scenes folder.
std::filesystem::path gameScenesWith(const TempDir& dir, const std::vector<std::filesystem::path>& missions);

/// Runs `program` with `args` (a shell command line of ours, never outside input).
ProgramRun runProgram(const std::string& program, const std::string& args);

}  // namespace vantor::test
