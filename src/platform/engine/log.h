#pragma once
// The engine log. Every line is kept for tests (up to a bound) and can be
// mirrored to standard error (the program's --log).

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  /// Mirror every line to standard error as it is written.
  void setMirror(bool on) { mirror_ = on; }
  /// Extra listener for each line (for example a front-end console).
  void setSink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }

  /// Captured lines, oldest first (the oldest are dropped past the bound).
  const std::deque<LogLine>& lines() const { return lines_; }
  /// Texts of the captured lines at or above `level`.
  std::vector<std::string> texts(LogLevel level = LogLevel::Info) const;
  bool contains(std::string_view text) const;
  /// Number of captured lines exactly equal to `text`.
  std::size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }

  static constexpr std::size_t kMaxLines = 100000;

 private:
  std::deque<LogLine> lines_;
  bool mirror_ = false;
  std::function<void(const LogLine&)> sink_;
};

}  // namespace vantor
