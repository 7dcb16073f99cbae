#pragma once
// The text format of the preferences file "a.bin": one line of typed entries.
//
//   Coins : 100 : System.Int32 ; MUSIC : 0.5 : System.Single ; UnlockBase0 : True : System.Boolean
//
// Entries are joined by " ; ", an entry's three fields (escaped key, escaped
// value text, type tag) by " : ". Escaping puts a backslash before every ":"
// and then before every ";"; backslashes themselves are left alone, which
// still round-trips every text (the reader only drops the backslash that
// directly precedes ":" or ";"). Files written by other programs that follow
// the same rules, with their own number formatting, must read back exactly,
// so everything here is plain functions that the store, the prefs command,
// the tests and the fuzzer share.
//
// Reading rules chosen for the cases the format leaves open:
// - A UTF-8 byte-order mark at the start is dropped; the first line ends at the
//   first line feed or carriage return, so a CRLF file reads like an LF file.
//   Everything after the first line is ignored.
// - An empty first line (an empty file too) gives an empty table and a
//   warning. The store never writes one, so it is damage (a file cut short,
//   say), and the file is kept aside like any other damaged one.
// - An entry with fewer than three fields is skipped with a warning naming its key.
// - An entry with more than three fields is read from its first three, with a
//   warning naming the number of fields.
// - An unknown type tag logs the error "Unsupported type: " + tag and stores nothing.
// - A value text that does not convert under its tag, or a key or text that
//   is not valid UTF-8, is skipped with a warning naming the key.
// - A key that occurs twice: the later entry wins, keeps the place of the
//   first, and a warning names the key.
// - A first line longer than kMaxLineBytes sets the whole file aside.
// Every one of these marks the file as damaged (ReadResult::damaged), so the
// store copies it aside before it replaces it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/log.h"

namespace vantor {

/// The device's number format as far as the file cares: the decimal separator
/// and the words for the special float values. Writing uses it; reading
/// accepts every format's spellings, so a change of locale loses nothing.
struct NumberFormat {
  char decimalSeparator = '.';
  std::string nan = "NaN";
  std::string positiveInfinity = "Infinity";
  std::string negativeInfinity = "-Infinity";

  /// Point as the decimal separator (the invariant format).
  static NumberFormat point() { return {}; }
  /// Comma as the decimal separator, with the German words for infinity.
  static NumberFormat comma() { return {',', "NaN", "+unendlich", "-unendlich"}; }
};

/// One stored value; it remembers its kind. Alternatives in tag order below.
using PrefValue = std::variant<std::string, std::int32_t, float, bool>;

enum class PrefKind : std::uint8_t { String, Int, Float, Bool };

inline PrefKind kindOf(const PrefValue& v) { return static_cast<PrefKind>(v.index()); }
/// "System.String", "System.Int32", "System.Single", "System.Boolean".
std::string_view typeTag(PrefKind kind);
std::optional<PrefKind> kindFromTag(std::string_view tag);

using PrefEntry = std::pair<std::string, PrefValue>;

inline constexpr std::string_view kEntrySeparator = " ; ";
inline constexpr std::string_view kFieldSeparator = " : ";
/// Longest first line read; a longer one sets the whole file aside.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

/// Position of the first line feed or carriage return from `from`, or npos.
std::size_t findLineBreak(std::string_view text, std::size_t from = 0);

std::string escapePrefText(std::string_view text);
std::string unescapePrefText(std::string_view text);

// Value texts. The parsers accept what the format allows for each tag and
// refuse everything else (nullopt); none of them throws.

/// Optional surrounding blanks, optional sign, decimal digits, in 32-bit range.
std::optional<std::int32_t> parsePrefInt(std::string_view text);
/// Decimal notation with a point or a comma as the separator, an optional
/// exponent, the words for NaN and infinity of either format, and the infinity
/// symbol. Read as a double and narrowed to float; a finite text beyond the
/// float range is refused, one below it reads as 0.
std::optional<float> parsePrefFloat(std::string_view text);
/// "True" or "False" in any letter case, surrounding blanks ignored.
std::optional<bool> parsePrefBool(std::string_view text);

/// General notation, at most 7 significant digits rounded half away from zero
/// on the exact value, no trailing zeros; fixed-point for decimal exponents
/// -5 < e < 7, otherwise d.ddddddE+XX. -0 is written 0.
std::string formatPrefFloat(float value, const NumberFormat& format = {});
std::string formatPrefValue(const PrefValue& value, const NumberFormat& format = {});

/// Shortest text that reads back to the same float ("0.3", "1e-05"); finite values only.
std::string shortestFloat(float value);

struct PrefsReadResult {
  std::vector<PrefEntry> entries;  // file order, duplicates merged
  std::vector<LogLine> messages;   // warnings and errors, in order
  bool damaged = false;            // something in the file could not be read
};

/// Reads the entries of a whole file's bytes (only its first line counts).
PrefsReadResult parsePrefsFile(std::string_view bytes);

/// The file's bytes for `entries` in order: the line and a line feed.
/// Entries whose key or text holds a line break cannot be written in one
/// line; they are left out and named in `skipped`.
std::string formatPrefsFile(const std::vector<PrefEntry>& entries, const NumberFormat& format,
                            std::vector<std::string>* skipped = nullptr);

/// A key or text made safe to quote in a log line: control bytes and invalid
/// UTF-8 as \xNN, cut to a readable length.
std::string printablePrefText(std::string_view text);

}  // namespace vantor
