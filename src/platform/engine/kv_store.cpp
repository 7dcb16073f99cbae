/*
 * Keeps typed settings in a map in memory and moves them to and from one JSON file. open comes
 * first, since it sets the path that save writes to; it discards earlier entries and leaves the
 * store marked unchanged. The getters answer an absent key or an unsuitable type with the caller's
 * default. Setters and deletions that alter the map raise changed_, and a successful save or
 * another open lowers it.
 */
#include "platform/engine/kv_store.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"

namespace vantor {

namespace fs = std::filesystem;

void KeyValueStore::open(fs::path file, Log* log) {
  file_ = std::move(file);
  log_ = log;
  entries_.clear();
  changed_ = false;
  std::error_code ec;
  // A missing file is the normal first run, so it gives no warning. symlink_status looks at the
  // link itself, so a dangling link still goes on to the read.
  if (!fs::exists(fs::symlink_status(file_, ec))) return;
  // Settings are small: a file beyond the cap, or one that is not a regular
  // file (a pipe would block for ever), is not read.
  std::string text, error;
  // Asking for one byte past the cap tells a file of exactly 1048576 bytes, which is accepted,
  // from a longer one.
  constexpr std::size_t kMaxBytes = 1 << 20;
  if (!readFileHead(file_, kMaxBytes + 1, false, text, error) || text.size() > kMaxBytes) {
    if (log_) log_->warning("engine store: cannot read " + file_.string() + (error.empty() ? ": too large" : ": " + error) +
                            ", starting empty");
    return;
  }
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (log_) log_->warning("engine store: cannot read " + file_.string() + ", starting empty");
    return;
  }
  for (auto& [k, v] : j.items()) {
    // An integer outside the range of int falls through to the float branch: 3000000000 is kept as
    // 3e9f.
    if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
        v.get<long long>() <= std::numeric_limits<int>::max())
      entries_[k] = v.get<int>();
    else if (v.is_number()) entries_[k] = v.get<float>();
    else if (v.is_string()) entries_[k] = v.get<std::string>();
    else if (log_) log_->warning("engine store: " + k + " in " + file_.string() + " is neither a number nor a string; left out");
  }
}

// The upper float bound is exclusive because 2147483647 has no exact float, and casting
// 2147483648.0f to int would be undefined. So 7.0 gives 7, while 7.5 gives def.
int KeyValueStore::getInt(const std::string& key, int def) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  // A whole float is that integer (a file edited by hand may say 1.0).
  if (auto* f = std::get_if<float>(&it->second))
    if (std::isfinite(*f) && *f == std::trunc(*f) && *f >= -2147483648.0f && *f < 2147483648.0f) return static_cast<int>(*f);
  return def;
}

float KeyValueStore::getFloat(const std::string& key, float def) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);  // "FieldOfView": 90
  return def;
}

std::string KeyValueStore::getString(const std::string& key, std::string def) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return def;
}

bool KeyValueStore::save() {
  if (file_.empty()) return false;
  // Starting from an object makes an empty store write {} and not null, which open would reject.
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : entries_) std::visit([&, &key = k](auto& x) { j[key] = x; }, v);
  std::string err = writeFileAtomically(file_, j.dump(2) + "\n");
  if (!err.empty()) {
    if (log_) log_->warning("engine store: " + err);
    return false;
  }
  // Cleared only after the write succeeded, so a failed save is tried again by the next
  // saveIfChanged.
  changed_ = false;
  return true;
}

bool KeyValueStore::saveIfChanged() { return !changed_ || save(); }

fs::path defaultDataDirectory(const std::string& org, const std::string& app) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (xdg && *xdg) base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".local" / "share";
  else base = fs::temp_directory_path();
  return base / org / app;
}

}  // namespace vantor
