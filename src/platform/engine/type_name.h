#pragma once
// The unqualified name of a class, known at compile time, for registrations
// that would otherwise type the class name a second time as a string.

#include <string_view>

namespace vantor {

namespace detail {
template <class T>
constexpr std::string_view prettyName() {
  return __PRETTY_FUNCTION__;  // "... [with T = vantor::Door; ...]" (gcc), "... [T = vantor::Door]" (clang)
}
}  // namespace detail

/// "Door" for vantor::Door. Class templates are not named this way.
template <class T>
constexpr std::string_view typeName() {
  std::string_view s = detail::prettyName<T>();
  auto from = s.find("T = ") + 4;
  auto to = s.find_first_of(";]", from);
  s = s.substr(from, to - from);
  auto colons = s.rfind("::");
  return colons == std::string_view::npos ? s : s.substr(colons + 2);
}

}  // namespace vantor
