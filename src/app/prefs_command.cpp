/*
 * Prints a preferences file as JSON, or sets stored fields in it from the command line. Every
 * argument is checked first: resolve finds the field and element for each FIELD=VALUE, then
 * checkValue proves that its text parses, and one bad argument ends the run before the store is
 * touched. After that, show prints the entries as read and then the loaded fields, while set opens
 * the folder, applies the assignments and saves once. The pointers and spans in
 * DataCentre::fields() are the link between the steps: showPrefs reads the values through them and
 * apply writes through them.
 */
#include "app/prefs_command.h"

#include <cmath>
#include <locale>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/cli/command_line.h"
#include "platform/engine/kv_store.h"
#include "platform/engine/log.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"

namespace vantor {

namespace {

constexpr const char* kUsage =
    "usage: vantor prefs show [--data-dir DIR]\n"
    "       vantor prefs set FIELD=VALUE ... [--data-dir DIR]\n";

// The field's place if it is of kind T, else empty.
template <class T>
T fieldAs(const DataCentreField& f) {
  // For a pointer kind T{} is null and for a span it is empty, so callers can test the result to
  // learn the field's kind.
  const T* p = std::get_if<T>(&f.value);
  return p ? *p : T{};
}

void writeJsonString(std::ostream& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out << '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed and be taken for
    // control characters; as it is they pass through unchanged, which keeps UTF-8 text whole.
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

// JSON has no number for NaN or the infinities, so these go out as strings.
void writeJsonFloat(std::ostream& out, float f) {
  if (std::isnan(f)) out << "\"NaN\"";
  else if (std::isinf(f)) out << (f > 0 ? "\"Infinity\"" : "\"-Infinity\"");
  else out << shortestFloat(f);
}

// Each std::get needs kindOf to name the alternative that v holds; on a mismatch it would throw.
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
    // A stream prints a bool as 1 or 0 by default, so the words are written out.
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
    // The comma goes before every entry but the first, since JSON allows none after the last.
    out << (n ? ",\n    " : "\n    ");
    writeJsonString(out, entries[n].first);
    out << ": {\"type\": \"" << typeTag(kindOf(entries[n].second)) << "\", \"value\": ";
    writeJsonValue(out, entries[n].second);
    out << '}';
  }
  // An empty table closes on the line it was opened on, as {}.
  out << (entries.empty() ? "},\n" : "\n  },\n") << "  \"progress\": {";
  bool first = true;
  for (const DataCentreField& f : DataCentre::fields()) {
    out << (first ? "\n    \"" : ",\n    \"") << f.name << "\": ";
    first = false;
    std::visit(
        [&out](auto v) {
          using V = decltype(v);
          if constexpr (std::is_same_v<V, float*>) writeJsonFloat(out, *v);
          else if constexpr (std::is_same_v<V, bool*>) out << (*v ? "true" : "false");
          else if constexpr (std::is_same_v<V, int*>) out << *v;
          else writeJsonArray(out, v);
        },
        f.value);
  }
  out << "\n  }\n}\n";
}

// One FIELD=VALUE, checked before anything is loaded.
struct Assignment {
  // Not owned: it points into the span that DataCentre::fields() returned.
  const DataCentreField* field;
  std::optional<std::size_t> index;  // for array elements
  std::string value;
};

// Takes one to three digits without a leading zero, so "12" gives 1, then 1 * 10 + 2 = 12, while
// "", "07" and "1000" are refused. The length limit keeps n at 999 or less, so it can't overflow.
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
std::string resolve(std::span<const DataCentreField> all, std::string_view name, Assignment& a) {
  // The result is the error text, or empty on success; only then are a.field and a.index set.
  std::string_view base = name;
  std::optional<std::size_t> index;
  bool bracket = false;
  if (auto open = name.find('['); open != std::string_view::npos) {
    bracket = true;
    base = name.substr(0, open);
    if (!name.ends_with(']')) return "bad element index in \"" + std::string(name) + "\"";
    // For "UnlockLevel2[3]" open is 12 and the size 15, so this takes 15 - 12 - 2 = 1 character
    // from position 13: "3". The closing bracket was checked above, so the count can't wrap below
    // zero.
    index = elementIndex(name.substr(open + 1, name.size() - open - 2));
    if (!index) return "bad element index in \"" + std::string(name) + "\"";
  }
  const DataCentreField* found = nullptr;
  for (const DataCentreField& f : all)
    if (f.name == base) found = &f;
  // The element key is tried only when no field has the whole name, so an exact name wins over an
  // array name followed by digits.
  if (!found && !bracket) {
    for (const DataCentreField& f : all) {
      std::string_view tag = f.name;
      // The span is empty for fields that aren't arrays, which leaves them out here.
      if (fieldAs<std::span<bool>>(f).empty() || !name.starts_with(tag)) continue;
      if (auto i = elementIndex(name.substr(tag.size()))) {
        found = &f;
        index = i;
      }
    }
  }
  if (!found) return "unknown field \"" + std::string(name) + "\"";
  if (!found->stored) return "field \"" + std::string(found->name) + "\" is not stored in the preferences file";
  const std::string fieldName(found->name);
  // Zero means the field is not an array; the checks below rest on that.
  const std::size_t length = fieldAs<std::span<bool>>(*found).size();
  if (length > 0 && !index)
    return "field \"" + fieldName + "\" is an array; set one element, as " + fieldName + "[0]=true";
  if (length == 0 && index) return "field \"" + fieldName + "\" is not an array";
  // This bound is what lets apply index the array without a check of its own.
  if (index && *index >= length)
    return "element " + std::to_string(*index) + " of \"" + fieldName + "\" does not exist (it has " +
           std::to_string(length) + ")";
  a.field = found;
  a.index = index;
  return {};
}

// Uses the same parsers as apply, so a value that passes here can be dereferenced there. The last
// case covers both single bools and array elements.
std::string checkValue(const Assignment& a) {
  const DataCentreField& f = *a.field;
  bool ok = fieldAs<int*>(f)     ? parsePrefInt(a.value).has_value()
            // The file can hold NaN and infinities, but no setting means them.
            : fieldAs<float*>(f) ? std::isfinite(parsePrefFloat(a.value).value_or(NAN))
                                 : parsePrefBool(a.value).has_value();
  if (ok) return {};
  const char* wanted = fieldAs<int*>(f) ? "a 32-bit integer" : fieldAs<float*>(f) ? "a number" : "True or False";
  return "value \"" + a.value + "\" for \"" + std::string(f.name) + "\" is not " + wanted;
}

// Call only after resolve and checkValue have both returned empty, as the optionals are
// dereferenced unchecked. It changes the values in memory; the file waits for Save.
void apply(const Assignment& a) {
  const DataCentreField& f = *a.field;
  if (int* i = fieldAs<int*>(f)) *i = *parsePrefInt(a.value);
  else if (float* x = fieldAs<float*>(f)) *x = *parsePrefFloat(a.value);
  else if (bool* b = fieldAs<bool*>(f)) *b = *parsePrefBool(a.value);
  else fieldAs<std::span<bool>>(f)[*a.index] = *parsePrefBool(a.value);
}

int usageError(std::ostream& err, const std::string& message) {
  err << "vantor prefs: " << message << "\n" << kUsage;
  return 2;
}

}  // namespace

NumberFormat systemNumberFormat() {
  try {
    // The empty name selects the locale set in the environment, and the constructor throws if that
    // is unknown. A separator other than a comma also gives the point.
    std::locale user("");
    if (std::use_facet<std::numpunct<char>>(user).decimal_point() == ',') return NumberFormat::comma();
  } catch (const std::exception&) {
    // An unknown locale name in the environment: keep the point.
  }
  return NumberFormat::point();
}

int runPrefsCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::optional<std::string> dataDir;
  bool help = false;
  CommandLine cl;
  cl.option("--data-dir", "--data-dir DIR", "a folder", "the data folder", [&dataDir](const std::string& v) { dataDir = v; });
  cl.flag("-h,--help", "show this text", [&help] { help = true; });
  std::vector<std::string> rest;
  std::string wrong = cl.parse(argc, argv, &rest, [](const std::string& a) { return "unknown option " + a; });
  if (!wrong.empty()) return usageError(err, wrong);
  // Tested before the command, so --help works without show or set.
  if (help) {
    out << kUsage;
    return 0;
  }
  // An empty folder is refused, as the game refuses it.
  if (dataDir && dataDir->empty()) return usageError(err, "--data-dir needs a folder");
  if (rest.empty()) return usageError(err, "say show or set");
  std::string_view command = rest.front();
  if (command != "show" && command != "set") return usageError(err, "unknown command " + std::string(command));
  if (command == "show" && rest.size() > 1) return usageError(err, "show takes no fields");
  if (command == "set" && rest.size() < 2) return usageError(err, "set needs FIELD=VALUE");

  const std::span<const DataCentreField> all = DataCentre::fields();
  std::vector<Assignment> assignments;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    std::string_view text = rest[i];
    auto eq = text.find('=');
    if (eq == std::string_view::npos) return usageError(err, "\"" + std::string(text) + "\" is not FIELD=VALUE");
    // Splits at the first '=', so a later one belongs to the value, and "Coins=" gives an empty
    // value for checkValue to judge.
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
  const std::filesystem::path folder = dataDir ? std::filesystem::path(*dataDir) : defaultDataDirectory();
  int status = 0;
  if (command == "show") {
    // Reading takes no lock: the file is only ever replaced whole.
    PrefsStore::configure(folder, &log, systemNumberFormat());
    showPrefs(out);
  } else if (std::string refused = DataCentre::Open(folder, &log, systemNumberFormat(), FolderHold::Edit);
             !refused.empty()) {
    err << "vantor prefs: cannot change the preferences: " << refused << "; nothing written\n";
    status = 3;
  } else {
    // Applied in command-line order, so the last value stands for a field given twice.
    for (const Assignment& a : assignments) apply(a);
    DataCentre::Save();
    // A failed write is learned from the store's error text.
    if (!PrefsStore::lastWriteError().empty()) status = 1;
  }
  PrefsStore::reset();  // the store must not keep this function's log
  return status;
}

}  // namespace vantor
