#pragma once
// The file-based store behind the progress store: string keys to typed values
// (text, 32-bit int, float, bool) in one process-wide table, read from
// "a.bin" in the data directory at the first use and written back whole on
// Flush while the changed flag is set (the flag is never cleared). The text
// format and the reading rules are in prefs_format.h.
//
// Configuration: PrefsStore::configure(dataDirectory, &log, numberFormat) names
// the folder, the log and the device's number format, and puts the store back
// to "not read yet". Until it is called the store lives in memory only and
// never touches the disk, so unit tests of other subsystems stay hermetic.
//
// Where we depart from the plain "empty the file, then write it":
// - Flush writes "a.bin.tmp" in the same folder, flushes it to disk and
//   renames it over "a.bin"; a crash, kill or full disk leaves the old file.
//   A missing data folder is created.
//   A failed write logs a warning naming the path, keeps the table and the
//   old file, and the caller goes on.
// - Reading takes a point or a comma as the decimal separator, whatever the
//   current format; writing uses the current format.
// - A file that held anything the store could not read (see prefs_format.h),
//   or that could not be read at all, is copied to "a.bin.damaged" (replacing
//   an older copy) before the first flush replaces it, and the log says so.
//   If that copy fails, the flush leaves the file alone and reports it.
// - A typed read of a key that holds another kind gives the caller's default,
//   logs a warning naming the key, and leaves the stored value in the table
//   (a file read with such a key counts as damaged, as above).
// - Nothing here throws: unreadable, binary or huge files leave the store
//   usable; what cannot be read is dropped, and a typed read of it gives the
//   caller's default.
//
// Main thread only; no locking.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "progress/prefs_format.h"

namespace vantor {

class Log;

class PrefsStore {
 public:
  /// Binds the store to `<dataDirectory>/a.bin`, the log and the number format,
  /// and forgets the table: the next operation reads the file again. An empty
  /// folder keeps the store in memory.
  static void configure(const std::filesystem::path& dataDirectory, Log* log,
                        NumberFormat format = NumberFormat::point());
  /// Back to the unconfigured, unread state (memory only, no log): for tests,
  /// and for tools that are done with the store before their log goes away.
  static void reset();

  /// "<dataDirectory>/a.bin", or empty while unconfigured.
  static std::filesystem::path path();
  static const NumberFormat& numberFormat();

  static void SetInt(const std::string& key, std::int32_t value);
  static void SetFloat(const std::string& key, float value);
  static void SetBool(const std::string& key, bool value);
  static void SetString(const std::string& key, std::string value);

  /// The stored value; an absent key stores `defaultValue` and gives it.
  static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
  static float GetFloat(const std::string& key, float defaultValue);
  static bool GetBool(const std::string& key, bool defaultValue);
  static std::string GetString(const std::string& key, std::string defaultValue);

  static bool HasKey(const std::string& key);

  /// Writes the whole table while the changed flag is set. False when the
  /// write failed (the warning is logged); true otherwise.
  static bool Flush();

  /// The table in its iteration order (first insertion first).
  static const std::vector<PrefEntry>& entries();
  static bool changed();
  /// The error of the last failed flush, empty after a good one.
  static const std::string& lastWriteError();
};

}  // namespace vantor
