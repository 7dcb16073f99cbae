/*
 * Passes each line to standard error and a listener when these are set, then stores it in a
 * bounded queue. The queries scan that queue, so they no longer see lines that were dropped from
 * it.
 */
#include "platform/engine/log.h"

#include <iostream>

namespace vantor {

void Log::write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  if (mirror_) {
    const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warning] " : "";
    std::cerr << prefix << line.text << '\n';
  }
  // The sink must run before the move below empties the line; a listener that reads lines() does
  // not find it there yet.
  if (sink_) sink_(line);
  if (lines_.size() >= kMaxLines) lines_.pop_front();
  lines_.push_back(std::move(line));
}

std::vector<std::string> Log::texts(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (static_cast<int>(l.level) >= static_cast<int>(level)) out.push_back(l.text);
  return out;
}

bool Log::contains(std::string_view text) const {
  for (auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

std::size_t Log::count(std::string_view text) const {
  std::size_t n = 0;
  for (auto& l : lines_)
    if (l.text == text) ++n;
  return n;
}

}  // namespace vantor
