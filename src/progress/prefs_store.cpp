#include "progress/prefs_store.h"

#include <type_traits>
#include <unordered_map>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

struct StoreState {
  fs::path path;  // empty: memory only
  Log* log = nullptr;
  NumberFormat format;
  bool loaded = false;
  bool changed = false;
  bool fileFound = false;  // a file was there when the store read
  bool damaged = false;    // and it held something the store could not read
  std::vector<PrefEntry> entries;
  std::unordered_map<std::string, std::size_t> index;
  std::string lastError;
};

StoreState& state() {
  static StoreState s;
  return s;
}

void log(LogLevel level, const std::string& text) {
  if (Log* l = state().log) l->write(level, text);
}

void readFile(StoreState& s) {
  if (s.path.empty()) return;
  std::error_code ec;
  fs::file_status st = fs::status(s.path, ec);
  if (st.type() == fs::file_type::not_found) return;
  s.fileFound = true;
  std::string bytes;
  std::string error;
  if (ec || st.type() != fs::file_type::regular) error = ec ? ec.message() : "not a regular file";
  // Reading stops at the first line break, or just past the longest line
  // accepted (and a byte-order mark), so a huge file costs no more than that.
  if (error.empty() && !readFileHead(s.path, kMaxLineBytes + 4, true, bytes, error)) bytes.clear();
  if (!error.empty()) {
    s.damaged = true;
    log(LogLevel::Warning, "Cannot read preferences file " + s.path.string() + ": " + error + "; starting with defaults");
    return;
  }
  PrefsReadResult read = parsePrefsFile(bytes);
  for (const LogLine& m : read.messages) log(m.level, m.text);
  s.damaged = read.damaged;
  s.entries = std::move(read.entries);
  for (std::size_t i = 0; i < s.entries.size(); ++i) s.index.emplace(s.entries[i].first, i);
}

StoreState& loaded() {
  StoreState& s = state();
  if (!s.loaded) {
    s.loaded = true;
    try {
      readFile(s);
    } catch (const std::exception& e) {
      // Only allocation can throw here; the store goes on empty.
      s.entries.clear();
      s.index.clear();
      s.damaged = true;
      log(LogLevel::Warning, std::string("Cannot read preferences file: ") + e.what() + "; starting with defaults");
    }
  }
  return s;
}

void put(const std::string& key, PrefValue value) {
  StoreState& s = loaded();
  auto [it, fresh] = s.index.try_emplace(key, s.entries.size());
  if (fresh) s.entries.emplace_back(key, std::move(value));
  else s.entries[it->second].second = std::move(value);
  s.changed = true;
}

template <class T>
T get(const std::string& key, T defaultValue) {
  StoreState& s = loaded();
  auto it = s.index.find(key);
  if (it == s.index.end()) {
    put(key, PrefValue{defaultValue});
    return defaultValue;
  }
  const PrefValue& v = s.entries[it->second].second;
  if (const T* p = std::get_if<T>(&v)) return *p;
  PrefKind wanted = std::is_same_v<T, std::int32_t> ? PrefKind::Int
                    : std::is_same_v<T, float>      ? PrefKind::Float
                    : std::is_same_v<T, bool>       ? PrefKind::Bool
                                                    : PrefKind::String;
  log(LogLevel::Warning, "Preferences key \"" + printablePrefText(key) + "\" is stored as " +
                             std::string(typeTag(kindOf(v))) + ", not " + std::string(typeTag(wanted)) +
                             "; the default is used");
  s.damaged = true;
  return defaultValue;
}

}  // namespace

void PrefsStore::configure(const fs::path& dataDirectory, Log* log, NumberFormat format) {
  reset();
  StoreState& s = state();
  if (!dataDirectory.empty()) s.path = dataDirectory / "a.bin";
  s.log = log;
  s.format = std::move(format);
}

void PrefsStore::reset() { state() = StoreState{}; }

fs::path PrefsStore::path() { return state().path; }
const NumberFormat& PrefsStore::numberFormat() { return state().format; }

void PrefsStore::SetInt(const std::string& key, std::int32_t value) { put(key, PrefValue{value}); }
void PrefsStore::SetFloat(const std::string& key, float value) { put(key, PrefValue{value}); }
void PrefsStore::SetBool(const std::string& key, bool value) { put(key, PrefValue{value}); }
void PrefsStore::SetString(const std::string& key, std::string value) { put(key, PrefValue{std::move(value)}); }

std::int32_t PrefsStore::GetInt(const std::string& key, std::int32_t defaultValue) { return get(key, defaultValue); }
float PrefsStore::GetFloat(const std::string& key, float defaultValue) { return get(key, defaultValue); }
bool PrefsStore::GetBool(const std::string& key, bool defaultValue) { return get(key, defaultValue); }
std::string PrefsStore::GetString(const std::string& key, std::string defaultValue) {
  return get(key, std::move(defaultValue));
}

bool PrefsStore::HasKey(const std::string& key) { return loaded().index.count(key) != 0; }

bool PrefsStore::Flush() {
  StoreState& s = loaded();
  if (!s.changed || s.path.empty()) return true;
  try {
    if (s.fileFound && s.damaged) {
      fs::path aside = s.path;
      aside += ".damaged";
      std::string err = copyFileAtomically(s.path, aside);
      if (!err.empty()) {
        s.lastError = err;
        log(LogLevel::Warning, "Preferences file " + s.path.string() +
                                   " held entries that could not be read and cannot be copied aside (" + err +
                                   "); it is not replaced");
        return false;
      }
      log(LogLevel::Warning, "Preferences file " + s.path.string() +
                                 " held entries that could not be read; copied to " + aside.string());
      s.damaged = false;
    }
    std::vector<std::string> skipped;
    std::string bytes = formatPrefsFile(s.entries, s.format, &skipped);
    for (const std::string& key : skipped)
      log(LogLevel::Warning, "Preferences key \"" + printablePrefText(key) +
                                 "\" holds a line break and cannot be written to the file");
    std::string err = writeFileAtomically(s.path, bytes);
    if (!err.empty()) {
      s.lastError = err;
      log(LogLevel::Warning, "Could not save preferences: " + err);
      return false;
    }
    s.fileFound = true;
    s.lastError.clear();
    return true;
  } catch (const std::exception& e) {
    s.lastError = e.what();
    log(LogLevel::Warning, "Could not save preferences to " + s.path.string() + ": " + e.what());
    return false;
  }
}

const std::vector<PrefEntry>& PrefsStore::entries() { return loaded().entries; }
bool PrefsStore::changed() { return loaded().changed; }
const std::string& PrefsStore::lastWriteError() { return state().lastError; }

}  // namespace vantor
