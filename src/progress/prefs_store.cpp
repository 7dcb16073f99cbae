#include "progress/prefs_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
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
  PrefsStore::FlushCounts flushes;
  // What the last good flush wrote and the file it left, so that a flush of
  // the same bytes onto that same file can be skipped.
  std::optional<std::string> lastWritten;
  std::optional<FileStamp> lastStamp;
  // The game holds runLock alone, exclusively; an edit holds editLock
  // exclusively and shares runLock. So an edit that has the edit lock and
  // finds the run lock taken knows a game has it, and a game that has both
  // locks' answers knows whether an edit or another game is in its way.
  FileLock runLock, editLock;
  std::optional<FolderHold> hold;
};

StoreState& state() {
  static StoreState s;
  return s;
}

std::uint64_t& generationCount() {
  static std::uint64_t n = 0;
  return n;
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
  // Reading stops at the first line break, or just past the longest line
  // accepted (and a byte-order mark), so a huge file costs no more than that;
  // and it opens regular files only, so a FIFO or a device cannot stall it.
  if (ec) error = ec.message();
  else if (!readFileHead(s.path, kMaxLineBytes + 4, true, bytes, error)) bytes.clear();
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

fs::path sibling(const fs::path& file, const char* suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

void waitAMoment() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

HoldResult lockFailed(const FileLock& lock) {
  log(LogLevel::Warning, "Preferences folder cannot be locked (" + lock.error() +
                             "); going on without a lock, and saves may fail");
  return HoldResult::NoLock;
}

// Lets go of both locks; after a refusal nothing is held.
HoldResult release(StoreState& s, HoldResult result) {
  s.runLock.unlock();
  s.editLock.unlock();
  return result;
}

// An edit (or a flush without a hold): the edit lock exclusively, waiting for
// other edits, then the run lock shared, which only a game can stand in the way of.
HoldResult takeForEdit(StoreState& s, std::chrono::milliseconds patience) {
  if (!s.editLock.isOpen() && !s.editLock.open(sibling(s.path, ".edit.lock"))) return lockFailed(s.editLock);
  if (!s.runLock.isOpen() && !s.runLock.open(sibling(s.path, ".lock"))) return lockFailed(s.runLock);
  for (auto waited = std::chrono::milliseconds(0);; ++waited) {
    FileLock::Result r = s.editLock.tryLock(FileLock::Mode::Exclusive);
    if (r == FileLock::Result::Locked) break;
    if (r == FileLock::Result::Failed) return lockFailed(s.editLock);
    if (waited >= patience) return release(s, HoldResult::Busy);
    waitAMoment();
  }
  FileLock::Result r = s.runLock.tryLock(FileLock::Mode::Shared);
  if (r == FileLock::Result::Busy) return release(s, HoldResult::GameRunning);
  if (r == FileLock::Result::Failed) {
    s.editLock.unlock();
    return lockFailed(s.runLock);
  }
  return HoldResult::Held;
}

// The game: the run lock exclusively. When it is taken, the edit lock tells
// who has it: while we hold the edit lock no edit can hold the run lock, so a
// run lock still taken then belongs to another game.
HoldResult takeForRun(StoreState& s, std::chrono::milliseconds patience) {
  if (!s.runLock.isOpen() && !s.runLock.open(sibling(s.path, ".lock"))) return lockFailed(s.runLock);
  for (auto waited = std::chrono::milliseconds(0);; ++waited) {
    FileLock::Result r = s.runLock.tryLock(FileLock::Mode::Exclusive);
    if (r == FileLock::Result::Locked) return HoldResult::Held;
    if (r == FileLock::Result::Failed) return lockFailed(s.runLock);
    if (!s.editLock.isOpen()) s.editLock.open(sibling(s.path, ".edit.lock"));
    if (s.editLock.tryLock(FileLock::Mode::Exclusive) == FileLock::Result::Locked) {
      r = s.runLock.tryLock(FileLock::Mode::Exclusive);
      s.editLock.close();
      if (r == FileLock::Result::Locked) return HoldResult::Held;
      return release(s, HoldResult::GameRunning);
    }
    if (waited >= patience) return release(s, HoldResult::Busy);
    waitAMoment();
  }
}

// Keeps the damaged file in "a.bin.damaged" before it is replaced: a copy of
// a regular file, the entry itself for anything else (never opened). False,
// with the warning logged, when it cannot be kept; the file is then left alone.
bool keepDamagedFile(StoreState& s) {
  const fs::path aside = sibling(s.path, ".damaged");
  std::error_code ec;
  fs::file_type type = fs::status(s.path, ec).type();
  std::string err;
  if (type == fs::file_type::directory) {
    err = "it is a folder";
  } else if (type == fs::file_type::regular || ec) {
    err = copyFileAtomically(s.path, aside, kMaxKeptBytes);
  } else if (std::rename(s.path.c_str(), aside.c_str()) != 0) {
    err = "cannot rename it to " + aside.string() + ": " + std::strerror(errno);
  }
  if (!err.empty()) {
    s.lastError = err;
    log(LogLevel::Warning, "Preferences file " + s.path.string() +
                               " held entries that could not be read and cannot be kept aside (" + err +
                               "); it is not replaced");
    return false;
  }
  std::string what = type == fs::file_type::regular ? "copied to " : "not a regular file; moved to ";
  if (type == fs::file_type::regular && fs::file_size(s.path, ec) > kMaxKeptBytes && !ec)
    what = "its first " + std::to_string(kMaxKeptBytes) + " bytes copied to ";
  log(LogLevel::Warning, "Preferences file " + s.path.string() + " held entries that could not be read; " + what +
                             aside.string());
  s.damaged = false;
  return true;
}

}  // namespace

void PrefsStore::configure(const fs::path& dataDirectory, Log* log, NumberFormat format) {
  reset();
  StoreState& s = state();
  if (!dataDirectory.empty()) s.path = dataDirectory / "a.bin";
  s.log = log;
  s.format = std::move(format);
}

void PrefsStore::reset() {
  state() = StoreState{};
  ++generationCount();
}

std::uint64_t PrefsStore::generation() { return generationCount(); }

HoldResult PrefsStore::hold(FolderHold how, std::chrono::milliseconds patience) {
  StoreState& s = state();
  s.runLock.close();
  s.editLock.close();
  s.hold.reset();
  if (s.path.empty()) return HoldResult::Held;
  HoldResult r = how == FolderHold::Run ? takeForRun(s, patience) : takeForEdit(s, patience);
  if (r != HoldResult::Held) return r;
  s.hold = how;
  // No other writer of ours can be at work now: what temporary files remain
  // are left by writers that were killed.
  removeTemporaryFiles(s.path);
  removeTemporaryFiles(sibling(s.path, ".damaged"));
  return r;
}

std::string PrefsStore::holdProblem(HoldResult result, FolderHold how) {
  const std::string dir = state().path.parent_path().string();
  switch (result) {
    case HoldResult::GameRunning:
      return how == FolderHold::Run ? "another game is running on the data folder " + dir
                                    : "the game is running on the data folder " + dir + "; close it first";
    case HoldResult::Busy:
      return "another program has kept the data folder " + dir + " locked for more than " +
             std::to_string(kHoldPatience.count() / 1000) + " s";
    case HoldResult::Held:
    case HoldResult::NoLock:
      break;
  }
  return {};
}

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
  // A flush without a hold is an edit of its own, for the time of the write.
  struct EditForTheWrite {
    StoreState& s;
    bool taken = false;
    ~EditForTheWrite() {
      if (taken) release(s, HoldResult::Held);
    }
  } edit{s};
  if (!s.hold) {
    HoldResult r = takeForEdit(s, kHoldPatience);
    if (r == HoldResult::GameRunning || r == HoldResult::Busy) {
      ++s.flushes.failed;
      s.lastError = holdProblem(r, FolderHold::Edit);
      log(LogLevel::Warning, "Could not save preferences: " + s.lastError);
      return false;
    }
    edit.taken = r == HoldResult::Held;
  }
  try {
    if (s.fileFound && s.damaged && !keepDamagedFile(s)) {
      ++s.flushes.failed;
      return false;
    }
    std::vector<std::string> skipped;
    std::string bytes = formatPrefsFile(s.entries, s.format, &skipped);
    for (const std::string& key : skipped)
      log(LogLevel::Warning, "Preferences key \"" + printablePrefText(key) +
                                 "\" holds a line break and cannot be written to the file");
    // The same bytes onto the very file the last flush left are on disk
    // already: writing them again would cost two disk flushes for nothing.
    if (s.lastWritten && *s.lastWritten == bytes && s.lastStamp && fileStamp(s.path) == s.lastStamp) {
      ++s.flushes.unchanged;
      s.lastError.clear();
      return true;
    }
    s.lastWritten.reset();
    std::string err = writeFileAtomically(s.path, bytes);
    if (!err.empty()) {
      ++s.flushes.failed;
      s.lastError = err;
      log(LogLevel::Warning, "Could not save preferences: " + err);
      return false;
    }
    ++s.flushes.written;
    s.lastStamp = fileStamp(s.path);
    if (s.lastStamp) s.lastWritten = std::move(bytes);
    s.fileFound = true;
    s.lastError.clear();
    return true;
  } catch (const std::exception& e) {
    ++s.flushes.failed;
    s.lastError = e.what();
    log(LogLevel::Warning, "Could not save preferences to " + s.path.string() + ": " + e.what());
    return false;
  }
}

const std::vector<PrefEntry>& PrefsStore::entries() { return loaded().entries; }
bool PrefsStore::changed() { return loaded().changed; }
const std::string& PrefsStore::lastWriteError() { return state().lastError; }
PrefsStore::FlushCounts PrefsStore::flushCounts() { return state().flushes; }

}  // namespace vantor
