#pragma once
// Small helpers shared by the test suites.

#include <filesystem>
#include <string>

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

/// What a program run gave: its exit status and its standard output and error together.
struct ProgramRun {
  int status = -1;
  std::string output;
};

/// Runs `program` with `args` (a shell command line of ours, never outside input).
ProgramRun runProgram(const std::string& program, const std::string& args);

}  // namespace vantor::test
