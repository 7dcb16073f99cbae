#pragma once
// The engine's own key/value store, in a file of its own ("engine-store.json"
// in the data directory), apart from the game's preferences file.

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace vantor {

class Log;

class KeyValueStore {
 public:
  using Entry = std::variant<int, float, std::string>;

  /// Binds the store to a file and reads it; a damaged file logs a warning and starts empty.
  void open(std::filesystem::path file, Log* log);

  void setInt(const std::string& key, int v) { entries_[key] = v; }
  void setFloat(const std::string& key, float v) { entries_[key] = v; }
  void setString(const std::string& key, std::string v) { entries_[key] = std::move(v); }
  int getInt(const std::string& key, int def = 0) const;
  float getFloat(const std::string& key, float def = 0) const;
  std::string getString(const std::string& key, std::string def = {}) const;
  bool hasKey(const std::string& key) const { return entries_.count(key) != 0; }
  void deleteKey(const std::string& key) { entries_.erase(key); }
  /// Writes the file (temporary file, then rename). False and a warning on failure.
  bool save();

  const std::map<std::string, Entry>& entries() const { return entries_; }

 private:
  std::filesystem::path file_;
  Log* log_ = nullptr;
  std::map<std::string, Entry> entries_;
};

/// The per-user data folder: $XDG_DATA_HOME/<org>/<app>, else ~/.local/share/<org>/<app>.
std::filesystem::path defaultDataDirectory(const std::string& org, const std::string& app);
/// The game's own data folder: defaultDataDirectory("Vantor", "Vantor").
inline std::filesystem::path defaultDataDirectory() { return defaultDataDirectory("Vantor", "Vantor"); }

}  // namespace vantor
