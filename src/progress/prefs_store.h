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
// - Flush writes a temporary file of its own beside "a.bin" (one per writing
//   thread, see temporaryFileFor), flushes it to disk and renames it over
//   "a.bin"; a crash, kill or full disk leaves the old file. A missing data
//   folder is created. A failed write logs a warning naming the path, keeps
//   the table and the old file, and the caller goes on. A flush whose bytes
//   equal those the last good flush wrote, onto the file that flush left
//   (same inode, size and modification time), writes nothing: they are on
//   disk already.
// - Processes that share the data folder take advisory locks beside the file
//   (hold): the game holds "a.bin.lock" for its whole run, and a tool that
//   loads, changes and saves holds "a.bin.edit.lock" and shares "a.bin.lock"
//   while it works, so it is refused while a game runs there and edits are
//   done one after the other. A flush without a hold takes the edit lock for
//   its write.
// - Reading takes a point or a comma as the decimal separator, whatever the
//   current format; writing uses the current format.
// - A file that held anything the store could not read (see prefs_format.h;
//   an empty file too), or that could not be read at all, is copied to
//   "a.bin.damaged" (replacing an older copy; at most kMaxKeptBytes) before
//   the first flush replaces it, and the log says so. If that copy fails, the
//   flush leaves the file alone and reports it. Something there that is not a
//   regular file (a FIFO, a device, a link to one) is never opened: it is
//   renamed to "a.bin.damaged" instead; a folder is left alone and never replaced.
// - A typed read of a key that holds another kind gives the caller's default,
//   logs a warning naming the key, and leaves the stored value in the table
//   (a file read with such a key counts as damaged, as above).
// - Nothing here throws: unreadable, binary or huge files leave the store
//   usable; what cannot be read is dropped, and a typed read of it gives the
//   caller's default.
//
// Main thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "progress/prefs_format.h"

namespace vantor {

class Log;

/// How a process holds the data folder while it uses the store.
enum class FolderHold : std::uint8_t {
  Run,   // the game, for its whole run; waits out an edit in progress
  Edit,  // a tool that loads, changes and saves; refused while a game runs
};

/// What came of PrefsStore::hold.
enum class HoldResult : std::uint8_t {
  Held,         // the folder is held as asked (or the store is in memory only)
  NoLock,       // no lock file can be made there (a read-only folder...): logged; the store goes on unlocked
  GameRunning,  // refused: a game holds the folder
  Busy,         // refused: another program held it past the patience
};

/// Longest that a hold, or a flush without one, waits for another process.
inline constexpr std::chrono::milliseconds kHoldPatience{10'000};
/// Most bytes of a damaged file kept in "a.bin.damaged" (far more than a
/// first line the store would read).
inline constexpr std::size_t kMaxKeptBytes = std::size_t{16} << 20;

class PrefsStore {
 public:
  /// Binds the store to `<dataDirectory>/a.bin`, the log and the number format,
  /// and forgets the table: the next operation reads the file again. An empty
  /// folder keeps the store in memory.
  static void configure(const std::filesystem::path& dataDirectory, Log* log,
                        NumberFormat format = NumberFormat::point());
  /// Back to the unconfigured, unread state (memory only, no log, no hold):
  /// for tests, and for tools that are done with the store before their log
  /// goes away.
  static void reset();
  /// Counts configure and reset calls, so that a reader of the table can tell
  /// that the table it read is gone.
  static std::uint64_t generation();

  /// Takes the configured data folder for this process until the next
  /// configure or reset (or the end of the process): call it before the first
  /// operation, so that the file is read under the hold. Refusals leave
  /// nothing held. A store in memory only holds nothing and gives Held.
  static HoldResult hold(FolderHold how, std::chrono::milliseconds patience = kHoldPatience);
  /// A sentence about a refusal that names the folder ("the game is running
  /// on the data folder ...").
  static std::string holdProblem(HoldResult result, FolderHold how);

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
  /// Flushes that wrote the file, that failed, and that found the file
  /// already holding what they would write, since the store was configured.
  struct FlushCounts {
    int written = 0;
    int failed = 0;
    int unchanged = 0;
  };
  static FlushCounts flushCounts();
};

}  // namespace vantor
