/*
 * Turns a table of typed preferences into one line of text and back. Reading strips a leading
 * byte-order mark, cuts the bytes at the first line break, splits them into entries and fields,
 * and only then undoes the escaping, checks UTF-8 and converts each value by its tag. Writing runs
 * the other way: value to text, escape, join. A bad entry is reported in the result and skipped,
 * so the rest of the line still loads. The functions keep no state between calls, and the order of
 * the tag table, PrefKind and the PrefValue alternatives must stay the same.
 */
#include "progress/prefs_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace vantor {

namespace {

// Indexed by PrefKind, so a new kind needs its tag at the same position here and in the variant.
constexpr std::array<std::string_view, 4> kTags = {"System.String", "System.Int32", "System.Single",
                                                    "System.Boolean"};

// Space plus the five control characters from tab to carriage return. Written out by hand so the
// result doesn't depend on the C locale.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII letters only; bytes of multi-byte characters pass through unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// First of two bytes, by a plain scan (find_first_of tries each byte in turn).
std::size_t findEither(std::string_view s, char a, char b, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i)
    if (s[i] == a || s[i] == b) return i;
  return std::string_view::npos;
}

// One pass over the input: replacement text is never searched again, so replacing ":" by "\:"
// can't loop on its own output. `from` must not be empty, or `pos` would stop advancing.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos)).append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  // The narrowed ranges below refuse overlong forms (E0 and F0 with a low second byte) and code
  // points above U+10FFFF (F4 with a high one). Lead bytes C0, C1 and F5 upwards match no branch
  // and give 0.
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) len = 2;
  else if (b0 == 0xE0) len = 3, lo = 0xA0;
  else if (b0 >= 0xE1 && b0 <= 0xEC) len = 3;
  else if (b0 == 0xED) len = 3, hi = 0x9F;  // no surrogates
  else if (b0 >= 0xEE && b0 <= 0xEF) len = 3;
  else if (b0 == 0xF0) len = 4, lo = 0x90;
  else if (b0 >= 0xF1 && b0 <= 0xF3) len = 4;
  else if (b0 == 0xF4) len = 4, hi = 0x8F;
  else return 0;
  // Must come before the reads of the following bytes: a sequence cut off at the end of the text
  // counts as invalid.
  if (i + len > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return len;
}

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Splits at every " X " (space, `mark`, space), left to right. One plain scan:
// blanks are everywhere in the line, so a search for the separator string
// would stop at each of them.
std::vector<std::string_view> splitAll(std::string_view text, char mark) {
  // The result has at least one part, even for an empty text, so callers may read the first part
  // unchecked.
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    // The last condition stops two separators from sharing a blank. In "a : : b" the first mark
    // ends its separator at index 3, so `pos` is 4; the second mark at index 4 would need that
    // same blank and stays text, giving "a" and ": b".
    if (text[i] == mark && text[i - 1] == ' ' && text[i + 1] == ' ' && i - 1 >= pos) {
      parts.push_back(text.substr(pos, i - 1 - pos));
      pos = i + 2;
      ++i;
    }
  }
  // `pos` is at most text.size(), because a match needs a character after the mark; a separator at
  // the very end therefore yields an empty last part.
  parts.push_back(text.substr(pos));
  return parts;
}

// Each parser returns exactly the type of its alternative, so the index of the new PrefValue
// equals `kind`, which kindOf relies on.
std::optional<PrefValue> convert(PrefKind kind, std::string text) {
  switch (kind) {
    case PrefKind::String:
      return PrefValue{std::move(text)};
    case PrefKind::Int:
      if (auto v = parsePrefInt(text)) return PrefValue{*v};
      return std::nullopt;
    case PrefKind::Float:
      if (auto v = parsePrefFloat(text)) return PrefValue{*v};
      return std::nullopt;
    case PrefKind::Bool:
      if (auto v = parsePrefBool(text)) return PrefValue{*v};
      return std::nullopt;
  }
  return std::nullopt;
}

std::string quoted(std::string_view text) { return "\"" + printablePrefText(text) + "\""; }

}  // namespace

// Reader and writer both use this, so they agree on what ends the line.
std::size_t findLineBreak(std::string_view text, std::size_t from) { return findEither(text, '\r', '\n', from); }

std::string_view typeTag(PrefKind kind) { return kTags[static_cast<std::size_t>(kind)]; }

// Exact match, including case and blanks: "system.int32" or a tag with a second trailing blank is
// unknown.
std::optional<PrefKind> kindFromTag(std::string_view tag) {
  for (std::size_t i = 0; i < kTags.size(); ++i)
    if (kTags[i] == tag) return static_cast<PrefKind>(i);
  return std::nullopt;
}

// After this no ":" or ";" in the text has a blank directly before it, so splitAll can't mistake
// content for a separator: "a ; b" becomes "a \; b".
std::string escapePrefText(std::string_view text) {
  if (findEither(text, ':', ';') == std::string_view::npos) return std::string(text);
  return replaceAll(replaceAll(text, ":", "\\:"), ";", "\\;");
}

std::string unescapePrefText(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  return replaceAll(replaceAll(text, "\\:", ":"), "\\;", ";");
}

std::optional<std::int32_t> parsePrefInt(std::string_view text) {
  std::string_view s = trimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : s) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping here keeps `value` far from 64-bit overflow however many digits follow. 2^31 itself
    // must pass, as "-2147483648" needs it; the check after the sign is applied refuses it when
    // positive.
    if (value > std::int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<float> parsePrefFloat(std::string_view text) {
  std::string_view s = trimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // The words of both number formats (and the infinity symbol that some
  // formats use); NaN always has the one bit pattern the reference reader gives it.
  if (equalsNoCase(s, "nan")) return std::bit_cast<float>(0xffc00000u);
  if (equalsNoCase(s, "infinity") || equalsNoCase(s, "unendlich") || s == "\xE2\x88\x9E")
    return negative ? -INFINITY : INFINITY;

  std::size_t i = 0;
  std::size_t intStart = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  std::string_view intDigits = s.substr(intStart, i - intStart);
  std::string_view fracDigits;
  // Either mark is the decimal separator and there is no digit grouping: "1,234" reads as 1.234,
  // while "1,234.5" leaves ".5" over and is refused by the end check below.
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    std::size_t fracStart = ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
    fracDigits = s.substr(fracStart, i - fracStart);
  }
  // At least one digit is needed on either side, so "5." and ".5" are accepted but "." is not.
  if (intDigits.empty() && fracDigits.empty()) return std::nullopt;
  bool expNegative = false;
  std::string_view expDigits;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    std::size_t expStart = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    expDigits = s.substr(expStart, i - expStart);
    if (expDigits.empty()) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;

  // Where the first non-zero digit sits (10^order); none means the value is 0.
  std::optional<std::int64_t> order;
  for (std::size_t k = 0; k < intDigits.size() && !order; ++k)
    if (intDigits[k] != '0') order = static_cast<std::int64_t>(intDigits.size() - k) - 1;
  for (std::size_t k = 0; k < fracDigits.size() && !order; ++k)
    if (fracDigits[k] != '0') order = -static_cast<std::int64_t>(k) - 1;
  if (!order) return 0.0f;  // "-0" reads as 0, as the reference reader has it

  // Rebuilt in the one spelling std::from_chars takes: no leading plus, a point as separator, and
  // a digit in front of it. "+,5" becomes "0.5".
  std::string normal;
  normal.reserve(s.size() + 4);
  if (negative) normal += '-';
  normal.append(intDigits.empty() ? "0" : intDigits);
  if (!fracDigits.empty()) normal.append(".").append(fracDigits);
  std::int64_t exponent = 0;
  if (!expDigits.empty()) {
    normal.append("e").append(expNegative ? "-" : "").append(expDigits);
    // The cap keeps a long row of exponent digits from overflowing; it is only used for the sign
    // test on the out-of-range path.
    for (char c : expDigits) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
    if (expNegative) exponent = -exponent;
  }
  double d = 0;
  auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), d);
  // from_chars reports too large and too small with the same code, so the decimal position of the
  // leading digit decides: "1e400" has order 0 and sum 400 and is refused, "1e-400" has sum -400
  // and becomes 0.
  if (ec == std::errc::result_out_of_range) {
    if (*order + exponent > 0) return std::nullopt;  // too large for a double
    return negative ? -0.0f : 0.0f;                  // too small: it is 0
  }
  if (ec != std::errc() || end != normal.data() + normal.size()) return std::nullopt;
  float f = static_cast<float>(d);
  if (std::isinf(f)) return std::nullopt;  // beyond the float range
  return f;
}

std::optional<bool> parsePrefBool(std::string_view text) {
  std::string_view s = trimBlanks(text);
  if (equalsNoCase(s, "true")) return true;
  if (equalsNoCase(s, "false")) return false;
  return std::nullopt;
}

std::string formatPrefFloat(float value, const NumberFormat& format) {
  if (std::isnan(value)) return format.nan;
  if (std::isinf(value)) return value > 0 ? format.positiveInfinity : format.negativeInfinity;
  // Also catches -0, which compares equal to 0.
  if (value == 0.0f) return "0";

  // Every float has a finite decimal expansion of at most 112 significant
  // digits; print it exactly, then round to 7 digits half away from zero.
  std::array<char, 160> buf{};
  double magnitude = std::fabs(static_cast<double>(value));
  // Precision 120 gives 121 digits, enough for the exact value, with zeros behind it. That also
  // guarantees that digits[7] below exists, and the text of about 126 characters fits the buffer.
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific, 120);
  std::string_view exact(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  std::size_t ePos = exact.find('e');
  int exponent = 0;
  // from_chars does not accept a plus sign, so it is stepped over; a minus is parsed.
  std::from_chars(exact.data() + ePos + 1 + (exact[ePos + 1] == '+' ? 1 : 0), exact.data() + exact.size(),
                  exponent);
  std::string digits;  // all significant digits, no point
  for (char c : exact.substr(0, ePos))
    if (isDigit(c)) digits += c;
  std::string kept = digits.substr(0, 7);
  // Because the digits are exact, the eighth alone decides: 5 or more means at least half a unit.
  // The float nearest 0.01 is 9.99999977...E-03, so seven nines are kept and the eighth digit 7
  // rounds up. The carry runs through all of them, giving 1000000 with exponent -2, and the output
  // is "0.01".
  if (digits[7] >= '5') {
    std::size_t k = kept.size();
    while (k > 0 && kept[k - 1] == '9') kept[--k] = '0';
    if (k == 0) {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++exponent;
    } else {
      ++kept[k - 1];
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();

  std::string out = value < 0 ? "-" : "";
  // Tested after rounding, since a carry can move the exponent. 0.0001 (exponent -4) stays
  // fixed-point, 0.00001 becomes "1E-05".
  if (exponent > -5 && exponent < 7) {
    if (exponent < 0) {
      out.append("0").append(1, format.decimalSeparator).append(static_cast<std::size_t>(-exponent - 1), '0');
      out += kept;
    } else {
      // Digits before the separator. 100 keeps "1" with exponent 2, so two zeros are added; 12.5
      // keeps "125" with exponent 1 and is split after two digits.
      auto intLen = static_cast<std::size_t>(exponent) + 1;
      if (kept.size() <= intLen) {
        out += kept;
        out.append(intLen - kept.size(), '0');
      } else {
        out.append(kept, 0, intLen).append(1, format.decimalSeparator).append(kept, intLen);
      }
    }
    return out;
  }
  out += kept[0];
  if (kept.size() > 1) out.append(1, format.decimalSeparator).append(kept, 1);
  out += exponent < 0 ? "E-" : "E+";
  int absExp = exponent < 0 ? -exponent : exponent;
  // The exponent has at least two digits.
  if (absExp < 10) out += '0';
  out += std::to_string(absExp);
  return out;
}

std::string formatPrefValue(const PrefValue& value, const NumberFormat& format) {
  switch (kindOf(value)) {
    case PrefKind::String:
      return std::get<std::string>(value);
    case PrefKind::Int:
      return std::to_string(std::get<std::int32_t>(value));
    case PrefKind::Float:
      return formatPrefFloat(std::get<float>(value), format);
    case PrefKind::Bool:
      return std::get<bool>(value) ? "True" : "False";
  }
  return {};
}

// Takes no NumberFormat: the separator is always a point, and the digits are as many as needed,
// not at most seven as in formatPrefFloat.
std::string shortestFloat(float value) {
  std::array<char, 64> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), res.ptr);
}

PrefsReadResult parsePrefsFile(std::string_view bytes) {
  PrefsReadResult result;
  auto warn = [&](std::string text) { result.messages.push_back({LogLevel::Warning, std::move(text)}); };

  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // Without a line break the position is npos, and substr then takes everything.
  std::string_view line = bytes.substr(0, findLineBreak(bytes));
  if (line.size() > kMaxLineBytes) {
    warn("Preferences file: the first line is longer than " + std::to_string(kMaxLineBytes) +
         " bytes; the whole file is set aside");
    result.damaged = true;
    return result;
  }
  if (line.empty()) {
    warn("Preferences file: the first line is empty; starting with defaults");
    result.damaged = true;
    return result;
  }

  // Key to its position in result.entries, for merging duplicates.
  std::unordered_map<std::string, std::size_t> index;
  // Splitting has to precede unescaping; the other way round, a ";" inside a value would turn into
  // a separator. The parts are views into `bytes`.
  for (std::string_view entry : splitAll(line, kEntrySeparator[1])) {
    std::vector<std::string_view> fields = splitAll(entry, kFieldSeparator[1]);
    // Unescaped before the field count is checked so that the warnings can name the key.
    std::string key = unescapePrefText(fields[0]);
    if (fields.size() < 3) {
      warn("Preferences entry " + quoted(key) + " has " + std::to_string(fields.size()) +
           (fields.size() == 1 ? " field" : " fields") + " instead of 3; skipped");
      result.damaged = true;
      continue;
    }
    if (fields.size() > 3) {
      warn("Preferences entry " + quoted(key) + " has " + std::to_string(fields.size()) +
           " fields; the first three are read");
      result.damaged = true;
    }
    // With extra fields the third one is still taken as the tag: "a : b : c : System.String" fails
    // here with the tag "c".
    std::optional<PrefKind> kind = kindFromTag(fields[2]);
    if (!kind) {
      result.messages.push_back({LogLevel::Error, "Unsupported type: " + printablePrefText(fields[2])});
      result.damaged = true;
      continue;
    }
    std::string text = unescapePrefText(fields[1]);
    if (!isValidUtf8(key) || !isValidUtf8(text)) {
      warn("Preferences entry " + quoted(key) + " is not valid UTF-8; skipped");
      result.damaged = true;
      continue;
    }
    // `text` is passed as a copy because the warning below quotes it.
    std::optional<PrefValue> value = convert(*kind, text);
    if (!value) {
      warn("Preferences entry " + quoted(key) + ": " + quoted(text) + " is not a valid " +
           std::string(fields[2]) + "; skipped");
      result.damaged = true;
      continue;
    }
    // Reached only by entries that converted, so a broken later duplicate leaves the earlier value
    // in place. The map copies `key`, which is still needed for the entry or the warning.
    auto [it, fresh] = index.try_emplace(key, result.entries.size());
    if (fresh) {
      result.entries.emplace_back(std::move(key), std::move(*value));
    } else {
      warn("Preferences key " + quoted(key) + " occurs more than once; the later entry is used");
      result.entries[it->second].second = std::move(*value);
      result.damaged = true;
    }
  }
  return result;
}

std::string formatPrefsFile(const std::vector<PrefEntry>& entries, const NumberFormat& format,
                            std::vector<std::string>* skipped) {
  std::string out;
  out.reserve(entries.size() * 40);
  bool first = true;
  for (const auto& [key, value] : entries) {
    std::string text = formatPrefValue(value, format);
    // Checked on the raw texts, as escaping leaves line breaks alone and the reader would lose
    // everything behind one.
    if (findLineBreak(key) != std::string::npos || findLineBreak(text) != std::string::npos) {
      if (skipped) skipped->push_back(key);
      continue;
    }
    // `first` changes only when an entry is written, so leaving out the first one doesn't put a
    // separator at the start of the line.
    if (!first) out += kEntrySeparator;
    first = false;
    out.append(escapePrefText(key)).append(kFieldSeparator).append(escapePrefText(text));
    out.append(kFieldSeparator).append(typeTag(kindOf(value)));
  }
  // A reader drops a byte-order mark at the start, so a first key that begins
  // with one needs a second mark in front to survive.
  if (out.starts_with("\xEF\xBB\xBF")) out.insert(0, "\xEF\xBB\xBF");
  out += '\n';
  return out;
}

std::string printablePrefText(std::string_view text) {
  constexpr std::size_t kMax = 80;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // Counts output bytes and is tested between characters, so none is cut in half; the result can
    // exceed 80 by the rest of the last character and the dots.
    if (out.size() >= kMax) {
      out += "...";
      break;
    }
    std::size_t n = utf8SequenceLength(text, i);
    auto b = static_cast<unsigned char>(text[i]);
    // An invalid byte is shown alone and the scan resumes at the next one, so a damaged sequence
    // doesn't swallow the valid text behind it. A line feed becomes "\x0a", which keeps a message
    // on one line.
    if (n == 0 || (n == 1 && (b < 0x20 || b == 0x7f))) {
      out.append("\\x").append(1, kHex[b >> 4]).append(1, kHex[b & 15]);
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace vantor
