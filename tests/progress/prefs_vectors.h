#pragma once
// Loads the preferences-file vectors made by another program that follows
// the same format (VANTOR_SHARED_DIR/vectors/prefs).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "progress/prefs_format.h"

namespace vantor::test {

std::filesystem::path prefsVectorDir();

struct FloatRow {
  std::string name;
  std::uint32_t bits = 0;
  std::string pointText, commaText;
  std::uint32_t pointReread = 0, commaReread = 0;
};
std::vector<FloatRow> loadFloatRows();

struct FileVector {
  std::string name;
  std::string bytes;
  NumberFormat format;
  bool byteExact = false;
  std::vector<PrefEntry> expected;     // values as read ("bits" for floats)
  std::vector<PrefEntry> writerInput;  // values as written ("source_bits" where given)
  std::vector<std::string> notStored;
  std::vector<std::string> log;
};
std::vector<FileVector> loadFileVectors();

}  // namespace vantor::test
