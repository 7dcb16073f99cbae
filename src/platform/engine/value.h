#pragma once
// A small JSON-like value: what scene data hands to component fields, so that
// game code never sees the JSON library itself.

#include <cstdint>
#include <map>
#include <string>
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
  Value(int i) : v_(static_cast<double>(i)), integer_(true) {}
  Value(std::int64_t i) : v_(static_cast<double>(i)), integer_(true) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isNumber() const { return std::holds_alternative<double>(v_); }
  /// A number written without a fraction or exponent.
  bool isInteger() const { return isNumber() && integer_; }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isArray() const { return std::holds_alternative<Array>(v_); }
  bool isObject() const { return std::holds_alternative<Object>(v_); }

  bool asBool() const { return std::get<bool>(v_); }
  double asNumber() const { return std::get<double>(v_); }
  const std::string& asString() const { return std::get<std::string>(v_); }
  const Array& asArray() const { return std::get<Array>(v_); }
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

 private:
  std::variant<std::monostate, bool, double, std::string, Array, Object> v_;
  bool integer_ = false;
};

/// Parses JSON text into a Value. Throws std::runtime_error with the position on bad syntax.
Value parseJson(std::string_view text);

}  // namespace vantor
