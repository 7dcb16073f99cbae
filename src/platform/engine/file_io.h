#pragma once
// Durable file writing, bounded reading and advisory locks for the game's
// saved files. Reading and copying open regular files only, so a FIFO, a
// socket or a device put in a saved file's place can neither block the game
// nor feed it bytes without end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

/// Writes `bytes` to `file` so that a crash at any moment leaves either the old
/// file or the new one: a temporary file (temporaryFileFor) in the same
/// folder, flushed to disk, then renamed over the target, then the folder
/// flushed. A missing folder is created. Returns an error text naming the file
/// ("cannot write PATH: reason"), empty on success.
std::string writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

/// Copies at most `maxBytes` from the start of `from` to `to`, the same
/// durable way, streaming. `from` must be a regular file. Returns an error
/// text, empty on success.
std::string copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                               std::size_t maxBytes);

/// Reads at most `maxBytes` from the start of `file` into `out`, stopping
/// early after a line break when `stopAtLineBreak`. False and `error` when the
/// file cannot be opened or read, or is not a regular file.
bool readFileHead(const std::filesystem::path& file, std::size_t maxBytes, bool stopAtLineBreak, std::string& out,
                  std::string& error);

/// Reads the whole of `file` into `out` when it is a regular file of at most
/// `maxBytes`. False and `error` (without the file's name: why it cannot be
/// read, or "larger than N MB") otherwise, with `out` empty.
bool readWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& error);

/// Which file a path names and how it was last written: two equal stamps
/// mean no write or replacement came between them (a replacement by rename
/// is a new inode).
struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
/// The stamp of the regular file at `file` (links not followed); nothing for
/// anything else or when it cannot be read.
std::optional<FileStamp> fileStamp(const std::filesystem::path& file);

/// The temporary file through which the calling thread writes `file`:
/// "<file>.tmp.<thread id>", so writers in other processes or threads never
/// share one.
std::filesystem::path temporaryFileFor(const std::filesystem::path& file);

/// Removes every "<file>.tmp.*" left by writers that were killed mid-write.
/// Only safe while no other writer of `file` can be at work. Returns how many.
std::size_t removeTemporaryFiles(const std::filesystem::path& file);

/// An advisory whole-file lock (flock) on a lock file, for processes that agree
/// to take it. Held until unlock(), destruction or the end of the process,
/// however it ends. Locks taken through two FileLock objects exclude each
/// other even within one process.
class FileLock {
 public:
  enum class Mode : std::uint8_t { Shared, Exclusive };
  enum class Result : std::uint8_t {
    Locked,  // held now in the mode asked for
    Busy,    // another holder is in the way; nothing is held
    Failed,  // not open, or the system refused (error())
  };

  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  /// Opens `file`, creating it (mode 0644) and its folder. Something there
  /// that is not a regular file is refused. False and error() on failure.
  bool open(const std::filesystem::path& file);
  /// Takes the lock in `mode` without waiting. On a held lock it changes the
  /// mode, which is not atomic: on Busy the old lock is gone too.
  Result tryLock(Mode mode);
  void unlock();
  /// Unlocks and closes the file.
  void close();

  bool isOpen() const { return fd_ >= 0; }
  std::optional<Mode> held() const { return held_; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::optional<Mode> held_;
  std::string error_;
};

}  // namespace vantor
