#include "app/prefs_command.h"

#include <cmath>
#include <locale>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/kv_store.h"
#include "platform/engine/log.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"

namespace vantor {

namespace {

constexpr const char* kUsage =
    "usage: vantor prefs show [--data-dir DIR]\n"
    "       vantor prefs set FIELD=VALUE ... [--data-dir DIR]\n";

// One DataCentre field by name. Exactly one of the pointers is set.
struct Field {
  const char* name;
  bool stored;
  int* i = nullptr;
  float* f = nullptr;
  bool* b = nullptr;
  std::span<bool> bools{};
  std::span<int> ints{};
};

std::vector<Field> fields() {
  using D = DataCentre;
  return {
      {"CurrentLevel", false, &D::CurrentLevel},
      {"SelectedWeaponMenu", true, &D::SelectedWeaponMenu},
      {"BaseID", false, &D::BaseID},
      {"Coins", true, &D::Coins},
      {"SCORE", true, &D::SCORE},
      {"NOADS", true, &D::NOADS},
      {"LIKEGAME", true, nullptr, nullptr, &D::LIKEGAME},
      {"RATEGAME", true, nullptr, nullptr, &D::RATEGAME},
      {"LIKEGAMECOUNTER", true, &D::LIKEGAMECOUNTER},
      {"UnlockLevel1", true, nullptr, nullptr, nullptr, D::UnlockLevel1},
      {"UnlockLevel2", true, nullptr, nullptr, nullptr, D::UnlockLevel2},
      {"UnlockLevel3", true, nullptr, nullptr, nullptr, D::UnlockLevel3},
      {"UnlockBase", true, nullptr, nullptr, nullptr, D::UnlockBase},
      {"equipedGun", true, &D::equipedGun},
      {"isTutorialWatched", false, nullptr, nullptr, &D::isTutorialWatched},
      {"MUSIC", true, nullptr, &D::MUSIC},
      {"SOUND", true, nullptr, &D::SOUND},
      {"UnlockWeapon", true, nullptr, nullptr, nullptr, D::UnlockWeapon},
      {"WeaponPrice", false, nullptr, nullptr, nullptr, {}, D::WeaponPrice},
      {"AdsIncrement1000", true, &D::AdsIncrement1000},
      {"AdsIncrement2000", true, &D::AdsIncrement2000},
      {"AdsIncrement5000", true, &D::AdsIncrement5000},
      {"AdsIncrement15000", true, &D::AdsIncrement15000},
      {"AdsIncrement50000", true, &D::AdsIncrement50000},
  };
}

void writeJsonString(std::ostream& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out << '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') out << '\\' << s[i];
    else if (c == '\n') out << "\\n";
    else if (c == '\r') out << "\\r";
    else if (c == '\t') out << "\\t";
    else if (c < 0x20 || c == 0x7f) out << "\\u00" << kHex[c >> 4] << kHex[c & 15];
    else out << s[i];
  }
  out << '"';
}

void writeJsonFloat(std::ostream& out, float f) {
  if (std::isnan(f)) out << "\"NaN\"";
  else if (std::isinf(f)) out << (f > 0 ? "\"Infinity\"" : "\"-Infinity\"");
  else out << shortestFloat(f);
}

void writeJsonValue(std::ostream& out, const PrefValue& v) {
  switch (kindOf(v)) {
    case PrefKind::String: writeJsonString(out, std::get<std::string>(v)); break;
    case PrefKind::Int: out << std::get<std::int32_t>(v); break;
    case PrefKind::Float: writeJsonFloat(out, std::get<float>(v)); break;
    case PrefKind::Bool: out << (std::get<bool>(v) ? "true" : "false"); break;
  }
}

template <class T>
void writeJsonArray(std::ostream& out, std::span<T> values) {
  out << '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out << ", ";
    if constexpr (std::is_same_v<T, bool>) out << (values[i] ? "true" : "false");
    else out << values[i];
  }
  out << ']';
}

void showPrefs(std::ostream& out) {
  std::vector<PrefEntry> entries = PrefsStore::entries();  // as read, before Load adds defaults
  DataCentre::Load();
  out << "{\n  \"path\": ";
  writeJsonString(out, PrefsStore::path().string());
  out << ",\n  \"entries\": {";
  for (std::size_t n = 0; n < entries.size(); ++n) {
    out << (n ? ",\n    " : "\n    ");
    writeJsonString(out, entries[n].first);
    out << ": {\"type\": \"" << typeTag(kindOf(entries[n].second)) << "\", \"value\": ";
    writeJsonValue(out, entries[n].second);
    out << '}';
  }
  out << (entries.empty() ? "},\n" : "\n  },\n") << "  \"progress\": {";
  bool first = true;
  for (const Field& f : fields()) {
    out << (first ? "\n    \"" : ",\n    \"") << f.name << "\": ";
    first = false;
    if (f.i) out << *f.i;
    else if (f.f) writeJsonFloat(out, *f.f);
    else if (f.b) out << (*f.b ? "true" : "false");
    else if (!f.bools.empty()) writeJsonArray(out, f.bools);
    else writeJsonArray(out, f.ints);
  }
  out << "\n  }\n}\n";
}

// One FIELD=VALUE, checked before anything is loaded.
struct Assignment {
  const Field* field;
  std::optional<std::size_t> index;  // for array elements
  std::string value;
};

std::optional<std::size_t> elementIndex(std::string_view digits) {
  if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  std::size_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// Resolves "Coins", "UnlockLevel2[3]" or the element key "UnlockBase1".
std::string resolve(const std::vector<Field>& all, std::string_view name, Assignment& a) {
  std::string_view base = name;
  std::optional<std::size_t> index;
  bool bracket = false;
  if (auto open = name.find('['); open != std::string_view::npos) {
    bracket = true;
    base = name.substr(0, open);
    if (!name.ends_with(']')) return "bad element index in \"" + std::string(name) + "\"";
    index = elementIndex(name.substr(open + 1, name.size() - open - 2));
    if (!index) return "bad element index in \"" + std::string(name) + "\"";
  }
  const Field* found = nullptr;
  for (const Field& f : all)
    if (f.name == base) found = &f;
  if (!found && !bracket) {
    for (const Field& f : all) {
      std::string_view tag = f.name;
      if (f.bools.empty() || !name.starts_with(tag)) continue;
      if (auto i = elementIndex(name.substr(tag.size()))) {
        found = &f;
        index = i;
      }
    }
  }
  if (!found) return "unknown field \"" + std::string(name) + "\"";
  if (!found->stored) return "field \"" + std::string(found->name) + "\" is not stored in the preferences file";
  bool isArray = !found->bools.empty();
  if (isArray && !index)
    return "field \"" + std::string(found->name) + "\" is an array; set one element, as " + found->name + "[0]=true";
  if (!isArray && index) return "field \"" + std::string(found->name) + "\" is not an array";
  if (index && *index >= found->bools.size())
    return "element " + std::to_string(*index) + " of \"" + found->name + "\" does not exist (it has " +
           std::to_string(found->bools.size()) + ")";
  a.field = found;
  a.index = index;
  return {};
}

std::string checkValue(const Assignment& a) {
  const Field& f = *a.field;
  bool ok = f.i ? parsePrefInt(a.value).has_value()
            : f.f ? parsePrefFloat(a.value).has_value()
                  : parsePrefBool(a.value).has_value();
  if (ok) return {};
  const char* wanted = f.i ? "a 32-bit integer" : f.f ? "a number" : "True or False";
  return "value \"" + a.value + "\" for \"" + f.name + "\" is not " + wanted;
}

void apply(const Assignment& a) {
  const Field& f = *a.field;
  if (f.i) *f.i = *parsePrefInt(a.value);
  else if (f.f) *f.f = *parsePrefFloat(a.value);
  else if (f.b) *f.b = *parsePrefBool(a.value);
  else f.bools[*a.index] = *parsePrefBool(a.value);
}

int usageError(std::ostream& err, const std::string& message) {
  err << "vantor prefs: " << message << "\n" << kUsage;
  return 2;
}

}  // namespace

NumberFormat systemNumberFormat() {
  try {
    std::locale user("");
    if (std::use_facet<std::numpunct<char>>(user).decimal_point() == ',') return NumberFormat::comma();
  } catch (const std::exception&) {
    // An unknown locale name in the environment: keep the point.
  }
  return NumberFormat::point();
}

int runPrefsCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::optional<std::string> dataDir;
  std::vector<std::string_view> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--data-dir") {
      if (i + 1 >= args.size()) return usageError(err, "--data-dir needs a folder");
      dataDir = std::string(args[++i]);
    } else if (a.starts_with("--data-dir=")) {
      dataDir = std::string(a.substr(11));
    } else if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else if (a.starts_with("-")) {
      return usageError(err, "unknown option " + std::string(a));
    } else {
      rest.push_back(a);
    }
  }
  if (rest.empty()) return usageError(err, "say show or set");
  std::string_view command = rest.front();
  if (command != "show" && command != "set") return usageError(err, "unknown command " + std::string(command));
  if (command == "show" && rest.size() > 1) return usageError(err, "show takes no fields");
  if (command == "set" && rest.size() < 2) return usageError(err, "set needs FIELD=VALUE");

  const std::vector<Field> all = fields();
  std::vector<Assignment> assignments;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    std::string_view text = rest[i];
    auto eq = text.find('=');
    if (eq == std::string_view::npos) return usageError(err, "\"" + std::string(text) + "\" is not FIELD=VALUE");
    Assignment a{nullptr, std::nullopt, std::string(text.substr(eq + 1))};
    std::string problem = resolve(all, text.substr(0, eq), a);
    if (problem.empty()) problem = checkValue(a);
    if (!problem.empty()) {
      err << "vantor prefs: " << problem << "; nothing written\n";
      return 2;
    }
    assignments.push_back(std::move(a));
  }

  Log log;
  log.setSink([&err](const LogLine& line) {
    err << (line.level == LogLevel::Error ? "error: " : line.level == LogLevel::Warning ? "warning: " : "")
        << line.text << '\n';
  });
  PrefsStore::configure(dataDir ? std::filesystem::path(*dataDir) : defaultDataDirectory(), &log,
                        systemNumberFormat());
  int status = 0;
  if (command == "show") {
    showPrefs(out);
  } else {
    DataCentre::Load();
    for (const Assignment& a : assignments) apply(a);
    DataCentre::Save();
    if (!PrefsStore::lastWriteError().empty()) status = 1;
  }
  PrefsStore::reset();  // the store must not keep this function's log
  return status;
}

}  // namespace vantor
