/*
 * Opens, writes, copies, reads and locks files through raw descriptors, so that each step's error
 * can be turned into text. Both atomic writers pass a callback to one shared routine, which
 * creates a temporary file, lets the callback fill it, syncs it and renames it over the target.
 * Every file opened for content or locking first passes a regular-file check on its descriptor.
 * The bounded readers share one loop, and the lock class keeps a descriptor together with the mode
 * it holds.
 */
#include "platform/engine/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vantor {

namespace fs = std::filesystem;

namespace {

// Call it directly after the failing call, since any later system call may overwrite errno.
std::string errnoText() { return std::strerror(errno); }

// write() may take fewer bytes than offered, so the loop advances by what was accepted: of 10
// bytes with 6 taken, it goes on with 4 from offset 6. On false, errno still holds the reason for
// the caller's message.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Opens with O_NONBLOCK so that a FIFO without a writer or a device cannot
// block the open, then keeps the descriptor only if it is a regular file.
// -1 and `error` otherwise.
int openRegular(const fs::path& file, int flags, std::string& error, mode_t mode = 0) {
  int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    error = errnoText();
    return -1;
  }
  struct stat st {};
  bool statted = ::fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    // The text is built before the close, which could change errno.
    error = statted ? "not a regular file" : errnoText();
    ::close(fd);
    return -1;
  }
  return fd;
}

// `fill` writes the temporary file's content; the rest makes it durable and
// puts it in place.
template <class Fill>
std::string replaceFile(const fs::path& target, Fill fill) {
  // A failure to create the folder is not reported here; the open below then fails and gives the
  // reason.
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Being in the target's own folder keeps both names on one file system, which rename needs to
  // replace the target in one step.
  fs::path tmp = temporaryFileFor(target);
  std::string error;
  // No link is followed: a planted link must not send the write elsewhere.
  int fd = openRegular(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, error, 0644);
  if (fd < 0) return "cannot write " + target.string() + ": " + error;
  // An empty string means success. The steps below run only while it stays empty, except the
  // close, so the first failure is the one returned.
  std::string failure = fill(fd);
  // The content must be on disk before the rename, or a crash could leave the new name on
  // incomplete data.
  if (failure.empty() && ::fsync(fd) != 0) failure = "cannot write " + target.string() + ": " + errnoText();
  if (::close(fd) != 0 && failure.empty()) failure = "cannot write " + target.string() + ": " + errnoText();
  if (failure.empty() && ::rename(tmp.c_str(), target.c_str()) != 0)
    failure = "cannot write " + target.string() + ": " + errnoText();
  if (!failure.empty()) {
    ::unlink(tmp.c_str());
    return failure;
  }
  // The rename itself must reach the disk too.
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // Best effort: the new file is already in place, so a failure here is not reported as a failed
  // write.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

}  // namespace

std::optional<FileStamp> fileStamp(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Seconds and nanoseconds become one count: 2 s and 5 ns give 2'000'000'005.
  return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

fs::path temporaryFileFor(const fs::path& file) {
  fs::path tmp = file;
  // += appends to the file name without adding a separator: "save.dat" in thread 812 gives
  // "save.dat.tmp.812".
  tmp += ".tmp." + std::to_string(::gettid());
  return tmp;
}

std::size_t removeTemporaryFiles(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".tmp.";
  fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  std::size_t removed = 0;
  // A folder that is missing or cannot be listed ends the loop through `ec`, and the count so far
  // is returned.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->path().filename().string().starts_with(prefix)) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) ++removed;
  }
  return removed;
}

std::string writeFileAtomically(const fs::path& file, std::string_view bytes) {
  return replaceFile(file, [&](int fd) -> std::string {
    if (!writeAll(fd, bytes.data(), bytes.size())) return "cannot write " + file.string() + ": " + errnoText();
    return {};
  });
}

std::string copyFileAtomically(const fs::path& from, const fs::path& to, std::size_t maxBytes) {
  std::string error;
  // The source is opened before replaceFile runs, so an unreadable source leaves the target
  // untouched and creates no temporary file.
  int in = openRegular(from, O_RDONLY, error);
  if (in < 0) return "cannot read " + from.string() + ": " + error;
  std::string err = replaceFile(to, [&](int out) -> std::string {
    std::array<char, 1 << 16> buf{};
    std::size_t left = maxBytes;
    while (left > 0) {
      // With maxBytes 100000, the first read asks for at most 65536 bytes; if it is filled, the
      // next asks for at most 34464.
      ssize_t n = ::read(in, buf.data(), std::min(buf.size(), left));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return "cannot read " + from.string() + ": " + errnoText();
      if (n == 0) break;
      if (!writeAll(out, buf.data(), static_cast<std::size_t>(n))) return "cannot write " + to.string() + ": " + errnoText();
      left -= static_cast<std::size_t>(n);
    }
    return {};
  });
  ::close(in);
  return err;
}

// Appends to `out` without clearing it, and what it already holds counts towards maxBytes.
bool readFileHead(const fs::path& file, std::size_t maxBytes, bool stopAtLineBreak, std::string& out,
                  std::string& error) {
  int fd = openRegular(file, O_RDONLY, error);
  if (fd < 0) return false;
  std::array<char, 1 << 16> buf{};
  while (out.size() < maxBytes) {
    std::size_t want = std::min(buf.size(), maxBytes - out.size());
    ssize_t n = ::read(fd, buf.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errnoText();
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    std::size_t before = out.size();
    out.append(buf.data(), static_cast<std::size_t>(n));
    // Only the new bytes are searched. The whole chunk stays in `out`, so text after the line
    // break may follow it.
    if (stopAtLineBreak && out.find_first_of("\r\n", before) != std::string::npos) break;
  }
  ::close(fd);
  return true;
}

bool readWholeFile(const fs::path& file, std::size_t maxBytes, std::string& out, std::string& error) {
  out.clear();
  // Asking for one byte over the limit tells a file of exactly maxBytes from a larger one without
  // trusting a size taken earlier.
  if (!readFileHead(file, maxBytes + 1, false, out, error)) return false;
  if (out.size() > maxBytes) {
    out.clear();
    error = "larger than " + std::to_string(maxBytes >> 20) + " MB";
    return false;
  }
  return true;
}

FileLock::~FileLock() { close(); }

// The source is left with -1 and no mode, so its destructor neither unlocks nor closes the
// descriptor now owned here.
FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), held_(std::exchange(other.held_, std::nullopt)),
      error_(std::move(other.error_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // Releases this object's own lock and descriptor before they are overwritten.
    close();
    fd_ = std::exchange(other.fd_, -1);
    held_ = std::exchange(other.held_, std::nullopt);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool FileLock::open(const fs::path& file) {
  // Reopening gives up any lock held through the previous descriptor, even if the new open fails.
  close();
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::string why;
  // Read access is enough for flock, and works in a read-only folder where
  // the file already exists.
  fd_ = openRegular(file, O_RDONLY | O_CREAT | O_NOFOLLOW, why, 0644);
  if (fd_ < 0) error_ = "cannot open the lock file " + file.string() + ": " + why;
  else error_.clear();
  return fd_ >= 0;
}

FileLock::Result FileLock::tryLock(Mode mode) {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "the lock file is not open";
    return Result::Failed;
  }
  // Cleared before flock, because changing the mode can lose the old lock; a Busy result must not
  // leave the old mode recorded.
  held_.reset();
  int op = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  while (::flock(fd_, op) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return Result::Busy;
    error_ = "cannot lock: " + errnoText();
    return Result::Failed;
  }
  held_ = mode;
  return Result::Locked;
}

void FileLock::unlock() {
  if (fd_ >= 0 && held_) ::flock(fd_, LOCK_UN);
  held_.reset();
}

// The unlock comes first because it needs the open descriptor. Resetting to -1 makes a repeated
// call harmless, and error_ is kept for the caller to read.
void FileLock::close() {
  unlock();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace vantor
