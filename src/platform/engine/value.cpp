#include "platform/engine/value.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace vantor {

namespace {
template <class J>
Value fromJson(const J& j) {
  switch (j.type()) {
    case nlohmann::detail::value_t::null: return Value();
    case nlohmann::detail::value_t::boolean: return Value(j.template get<bool>());
    case nlohmann::detail::value_t::number_integer: return Value(j.template get<std::int64_t>());
    case nlohmann::detail::value_t::number_unsigned: return Value(static_cast<std::int64_t>(j.template get<std::uint64_t>()));
    case nlohmann::detail::value_t::number_float: return Value(j.template get<double>());
    case nlohmann::detail::value_t::string: return Value(j.template get<std::string>());
    case nlohmann::detail::value_t::array: {
      Value::Array a;
      a.reserve(j.size());
      for (auto& e : j) a.push_back(fromJson(e));
      return Value(std::move(a));
    }
    case nlohmann::detail::value_t::object: {
      Value::Object o;
      for (auto& [k, v] : j.items()) o.emplace_back(k, fromJson(v));
      return Value(std::move(o));
    }
    default: return Value();
  }
}
}  // namespace

Value parseJson(std::string_view text) {
  try {
    // ordered_json keeps the members in file order.
    auto j = nlohmann::ordered_json::parse(text);
    return fromJson(j);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(e.what());
  }
}

}  // namespace vantor
