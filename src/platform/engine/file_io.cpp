#include "platform/engine/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace vantor {

namespace fs = std::filesystem;

namespace {

std::string errnoText() { return std::strerror(errno); }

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

// `fill` writes the temporary file's content; the rest makes it durable and
// puts it in place.
template <class Fill>
std::string replaceFile(const fs::path& target, Fill fill) {
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  fs::path tmp = target;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot write " + target.string() + ": " + errnoText();
  std::string failure = fill(fd);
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
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

}  // namespace

std::string writeFileAtomically(const fs::path& file, std::string_view bytes) {
  return replaceFile(file, [&](int fd) -> std::string {
    if (!writeAll(fd, bytes.data(), bytes.size())) return "cannot write " + file.string() + ": " + errnoText();
    return {};
  });
}

std::string copyFileAtomically(const fs::path& from, const fs::path& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return "cannot read " + from.string() + ": " + errnoText();
  std::string err = replaceFile(to, [&](int out) -> std::string {
    std::array<char, 1 << 16> buf{};
    while (true) {
      ssize_t n = ::read(in, buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return "cannot read " + from.string() + ": " + errnoText();
      if (n == 0) return {};
      if (!writeAll(out, buf.data(), static_cast<std::size_t>(n))) return "cannot write " + to.string() + ": " + errnoText();
    }
  });
  ::close(in);
  return err;
}

bool readFileHead(const fs::path& file, std::size_t maxBytes, bool stopAtLineBreak, std::string& out,
                  std::string& error) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errnoText();
    return false;
  }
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
    if (stopAtLineBreak && out.find_first_of("\r\n", before) != std::string::npos) break;
  }
  ::close(fd);
  return true;
}

}  // namespace vantor
