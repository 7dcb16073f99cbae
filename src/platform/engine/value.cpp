/*
 * Reads JSON text into a tree of Values and writes such a tree back as text. parseJson hands the
 * text to the library's event parser, whose events ValueBuilder turns into nested Values through a
 * stack of the containers still open. toJson goes the other way, walking the tree recursively and
 * appending to one string. Numbers carry their source text from parser to writer, so a file that
 * is read and saved keeps its spelling of them.
 */
#include "platform/engine/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace vantor {

Value Value::written(double d, std::string text) {
  Value v;
  // Judged by spelling, not by value: "3" is an integer, while "3.0" and "1e3" are not, although
  // both are whole numbers.
  bool integer = text.find_first_of(".eE") == std::string::npos;
  v.v_ = Number{d, integer, std::move(text)};
  return v;
}

bool Value::operator==(const Value& o) const {
  // Equal kinds first: the accessors below use std::get, which throws when the kind differs.
  if (v_.index() != o.v_.index()) return false;
  // The case numbers are positions in the variant v_, so a change in the order of its alternatives
  // must be made here as well.
  switch (v_.index()) {
    case 0: return true;
    case 1: return asBool() == o.asBool();
    // Only the double counts, so a number read as "1.0" equals one read as "1".
    case 2: return asNumber() == o.asNumber();
    case 3: return asString() == o.asString();
    case 4: return asArray() == o.asArray();
    default: return asObject() == o.asObject();
  }
}

namespace {

// Builds the value from the parser's events without recursion, so that the
// depth is ours to limit: deep nesting is refused before it is built.
class ValueBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  Value root;
  std::string depthError;

  bool null() override { return add(Value()); }
  bool boolean(bool b) override { return add(Value(b)); }
  // The digits are kept next to the double because a double is exact only up to 2^53:
  // -9007199254740993 is held as -9007199254740992 but still written back in full.
  bool number_integer(number_integer_t n) override { return add(Value::written(static_cast<double>(n), std::to_string(n))); }
  bool number_unsigned(number_unsigned_t n) override {
    return add(Value::written(static_cast<double>(n), std::to_string(n)));
  }
  // Integers too long for 64 bits arrive here too; their text has no point or exponent, so
  // written() still marks them as integers.
  bool number_float(number_float_t d, const string_t& text) override { return add(Value::written(d, text)); }
  bool string(string_t& s) override { return add(Value(std::move(s))); }
  bool binary(binary_t&) override { return false; }  // JSON text has none
  bool start_object(std::size_t) override { return open(Value(Value::Object{})); }
  // The key waits in key_ until place() moves it in together with the value that follows.
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override {
    // Done at the closing brace, when no member is open any more: dedupe moves the members, which
    // would leave pointers to them in stack_ dangling.
    dedupe(stack_.back()->asObject());
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return open(Value(Value::Array{})); }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // Leaves sax_parse as a runtime_error, which is no library exception, and so passes the catch
    // in parseJson unchanged.
    throw std::runtime_error(e.what());
  }

 private:
  // Adds to the innermost open array or object; the address stays valid
  // while it is the innermost, as only it grows.
  Value* place(Value v) {
    // With nothing open, this is the outermost value of the text.
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    Value& top = *stack_.back();
    if (top.isArray()) {
      top.asArray().push_back(std::move(v));
      return &top.asArray().back();
    }
    top.asObject().emplace_back(std::move(key_), std::move(v));
    return &top.asObject().back().second;
  }
  bool add(Value v) {
    place(std::move(v));
    return true;
  }
  bool open(Value container) {
    // Checked before the container is placed: with 256 open, the 257th is refused. Returning false
    // stops the parser without a parse_error event, so the reason is left in depthError for
    // parseJson.
    if (static_cast<int>(stack_.size()) >= kMaxJsonDepth) {
      depthError = "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    stack_.push_back(place(std::move(container)));
    return true;
  }
  // A repeated key keeps its first place and takes the last value.
  static void dedupe(Value::Object& o) {
    if (o.size() < 2) return;
    // Sorted views find out cheaply whether a key repeats at all; the slower rebuild below runs
    // only then. The views point into the keys of `o` and must not be used once its members are
    // moved.
    std::vector<std::string_view> keys;
    keys.reserve(o.size());
    for (auto& [k, _] : o) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) == keys.end()) return;
    Value::Object out;
    // For a:1, b:2, a:3 the second "a" finds the first in `out` and replaces its value, which
    // gives a:3, b:2.
    for (auto& member : o) {
      auto it = std::find_if(out.begin(), out.end(), [&](auto& e) { return e.first == member.first; });
      if (it == out.end()) out.push_back(std::move(member));
      else it->second = std::move(member.second);
    }
    o = std::move(out);
  }

  std::vector<Value*> stack_;
  std::string key_;
};

std::string shortest(double d) {
  char buf[64];
  // Without a format or precision, to_chars gives the fewest digits that read back as the same
  // double, at most 24 characters.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
  if (ec != std::errc()) return "0";
  return std::string(buf, p);
}

void appendString(std::string& out, const std::string& s) {
  out += '"';
  for (char ch : s) {
    // Bytes of UTF-8 sequences are negative where char is signed; unsigned, they stay above 0x20
    // and are copied as they are.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

bool isShortNumberArray(const Value& v) {
  // An empty array passes too, since all_of holds for no elements, and so prints as [] on one
  // line.
  if (!v.isArray() || v.asArray().size() > 8) return false;
  return std::all_of(v.asArray().begin(), v.asArray().end(), [](const Value& e) { return e.isNumber() || e.isBool(); });
}

// `indent` is the level of the line that `v` starts on: children go one level deeper, and the
// closing bracket returns to it.
void write(std::string& out, const Value& v, bool pretty, int indent) {
  auto newline = [&](int level) {
    if (!pretty) return;
    out += '\n';
    out.append(static_cast<std::size_t>(level) * 2, ' ');
  };
  if (v.isNull()) {
    out += "null";
  } else if (v.isBool()) {
    out += v.asBool() ? "true" : "false";
  } else if (v.isNumber()) {
    out += std::isfinite(v.asNumber()) ? numberText(v) : "null";
  } else if (v.isString()) {
    appendString(out, v.asString());
  } else if (v.isArray()) {
    const auto& a = v.asArray();
    bool inline_ = !pretty || isShortNumberArray(v);
    out += '[';
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (i) out += inline_ && pretty ? ", " : ",";
      if (!inline_) newline(indent + 1);
      write(out, a[i], pretty, indent + 1);
    }
    if (!inline_ && !a.empty()) newline(indent);
    out += ']';
  } else {
    const auto& o = v.asObject();
    out += '{';
    for (std::size_t i = 0; i < o.size(); ++i) {
      if (i) out += ',';
      newline(indent + 1);
      appendString(out, o[i].first);
      out += pretty ? ": " : ":";
      write(out, o[i].second, pretty, indent + 1);
    }
    // An empty object stays {} instead of spreading over two lines.
    if (!o.empty()) newline(indent);
    out += '}';
  }
}

}  // namespace

Value parseJson(std::string_view text) {
  ValueBuilder b;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text, &b);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(e.what());
  }
  // A false result without an exception means that the builder refused an event.
  if (!ok) throw std::runtime_error(b.depthError.empty() ? "cannot parse" : b.depthError);
  // A member of a local is not moved on return by itself; without std::move the whole tree would
  // be copied.
  return std::move(b.root);
}

// Throws std::bad_variant_access when `v` is not a number, so callers check the kind first.
std::string numberText(const Value& v) {
  if (!v.numberText().empty()) return v.numberText();
  double d = v.asNumber();
  // Whole numbers print in full ("3000000000", not "3e+09") while exact.
  if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9007199254740992.0)
    return std::to_string(static_cast<std::int64_t>(d));
  // Left for fractions, for magnitudes from 2^53 up and for values that are not finite.
  return shortest(d);
}

std::string toJson(const Value& v, bool pretty) {
  std::string out;
  write(out, v, pretty, 0);
  if (pretty) out += '\n';
  return out;
}

}  // namespace vantor
