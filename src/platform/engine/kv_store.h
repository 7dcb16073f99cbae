#pragma once
// The engine's own key/value store, in a file of its own ("engine-store.json"
// in the data directory), apart from the game's preferences file. The program
// writes it back when a run ends (saveIfChanged).

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace vantor {

class Log;

class KeyValueStore {
 public:
  using Entry = std::variant<int, float, std::string>;

  /// Binds the store to a file and reads it; a damaged file logs a warning and starts empty, and an
  /// entry that is neither a number nor a string (true, null, a list) is left out with a warning.
  void open(std::filesystem::path file, Log* log);

  void setInt(const std::string& key, int v) { set(key, v); }
  void setFloat(const std::string& key, float v) { set(key, v); }
  void setString(const std::string& key, std::string v) { set(key, std::move(v)); }
  /// An integer entry, or a float one with a whole value; `def` otherwise.
  int getInt(const std::string& key, int def = 0) const;
  /// A float entry, or an integer one; `def` otherwise (a string too).
  float getFloat(const std::string& key, float def = 0) const;
  /// The entry is a number (integer or float).
  bool isNumber(const std::string& key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && !std::holds_alternative<std::string>(it->second);
  }
  std::string getString(const std::string& key, std::string def = {}) const;
  bool hasKey(const std::string& key) const { return entries_.count(key) != 0; }
  void deleteKey(const std::string& key) { changed_ |= entries_.erase(key) != 0; }
  /// Writes the file (temporary file, then rename). False and a warning on failure.
  bool save();
  /// Writes the file when something changed since it was read or written.
  bool saveIfChanged();
  bool changed() const { return changed_; }

  const std::map<std::string, Entry>& entries() const { return entries_; }

 private:
  void set(const std::string& key, Entry v) {
    auto [it, added] = entries_.try_emplace(key, v);
    if (!added && it->second == v) return;
    it->second = std::move(v);
    changed_ = true;
  }
  std::filesystem::path file_;
  Log* log_ = nullptr;
  std::map<std::string, Entry> entries_;
  bool changed_ = false;
};

/// The per-user data folder: $XDG_DATA_HOME/<org>/<app>, else ~/.local/share/<org>/<app>.
std::filesystem::path defaultDataDirectory(const std::string& org, const std::string& app);
/// The game's own data folder: defaultDataDirectory("Vantor", "Vantor").
inline std::filesystem::path defaultDataDirectory() { return defaultDataDirectory("Vantor", "Vantor"); }

}  // namespace vantor
