#pragma once
// A small JSON-like value: what scene data hands to component fields, so that
// game code never sees the JSON library itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vantor {

class Value {
 public:
  using Array = std::vector<Value>;
  using Object = std::vector<std::pair<std::string, Value>>;  // keeps file order

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(Number{static_cast<double>(i), true, {}}) {}
  Value(std::int64_t i) : v_(Number{static_cast<double>(i), true, {}}) {}
  Value(double d) : v_(Number{d, false, {}}) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}
  /// A number as a file wrote it: `text` is kept for messages and for writing it back.
  static Value written(double d, std::string text);

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isNumber() const { return std::holds_alternative<Number>(v_); }
  /// A number written without a fraction or exponent.
  bool isInteger() const { return isNumber() && std::get<Number>(v_).integer; }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isArray() const { return std::holds_alternative<Array>(v_); }
  bool isObject() const { return std::holds_alternative<Object>(v_); }

  bool asBool() const { return std::get<bool>(v_); }
  double asNumber() const { return std::get<Number>(v_).value; }
  /// The number as its file wrote it ("1e300"); empty for numbers made in code.
  const std::string& numberText() const { return std::get<Number>(v_).text; }
  const std::string& asString() const { return std::get<std::string>(v_); }
  const Array& asArray() const { return std::get<Array>(v_); }
  Array& asArray() { return std::get<Array>(v_); }
  const Object& asObject() const { return std::get<Object>(v_); }
  Object& asObject() { return std::get<Object>(v_); }

  /// Member of an object, or nullptr when absent (or when this is no object).
  const Value* find(std::string_view key) const {
    if (!isObject()) return nullptr;
    for (auto& [k, v] : asObject())
      if (k == key) return &v;
    return nullptr;
  }
  /// Name of the kind, for error messages ("a number", "a string", ...).
  const char* kindName() const {
    switch (v_.index()) {
      case 0: return "null";
      case 1: return "a boolean";
      case 2: return "a number";
      case 3: return "a string";
      case 4: return "an array";
      default: return "an object";
    }
  }

  /// Same kind and contents; numbers compare by value, objects in order.
  bool operator==(const Value& o) const;

 private:
  struct Number {
    double value = 0;
    bool integer = false;
    std::string text;
  };
  std::variant<std::monostate, bool, Number, std::string, Array, Object> v_;
};

/// Deepest nesting of arrays and objects that parseJson accepts: far beyond
/// any scene, and shallow enough that nothing recursive over a value can run
/// out of stack.
inline constexpr int kMaxJsonDepth = 256;

/// Parses JSON text into a Value. Throws std::runtime_error with the position
/// on bad syntax, and on nesting deeper than kMaxJsonDepth. A key given twice
/// keeps its first place and its last value.
Value parseJson(std::string_view text);

/// JSON text of a value. `pretty` indents objects and arrays by two spaces
/// and keeps short arrays of numbers on one line. Numbers read from a file
/// are written as they were; others in the shortest form that reads back the
/// same; non-finite numbers (which JSON cannot hold) as null.
std::string toJson(const Value& v, bool pretty = true);

/// The number as a message should show it: as written, or in its shortest exact form.
std::string numberText(const Value& v);

}  // namespace vantor
