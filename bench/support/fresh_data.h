#pragma once
// A fresh data folder holding what the campaign has unlocked and bought by a
// level, for benchmarks that let the bot play from there.

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/prefs_command.h"

namespace vantor::bench {

/// A new empty folder in the temporary folder, with base `base` and level
/// `level` unlocked (and weapons 1 to 4 bought) when it is not the first.
inline std::filesystem::path freshData(const char* tag, int base, int level) {
  namespace fs = std::filesystem;
  static int runs = 0;
  fs::path dir = fs::temp_directory_path() /
                 ("vantor-bench-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<std::string> args{"prefs", "set"};
  if (base > 1) args.push_back("UnlockBase" + std::to_string(base - 1) + "=true");
  if (level > 1) args.push_back("UnlockLevel" + std::to_string(base) + std::to_string(level - 1) + "=true");
  if (base > 1 || level > 1)
    for (int w = 1; w <= 4; ++w) args.push_back("UnlockWeapon" + std::to_string(w) + "=true");
  args.push_back("--data-dir");
  args.push_back(dir.string());
  if (args.size() > 4) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    runPrefsCommand(static_cast<int>(argv.size()), argv.data(), out, err);
  }
  return dir;
}

}  // namespace vantor::bench
