#pragma once
// Field registrations that take the scene key from the member itself.

#include <string>
#include <string_view>

/// The arguments of a field registration whose scene key is the member's own
/// name, taken from the member so that the key cannot drift from the field:
///   c.field(VANTOR_FIELD(Door::speed))   // key "speed"
#define VANTOR_FIELD(member) ::vantor::memberKey(#member), &member

namespace vantor {

/// "speed" of "Door::speed".
inline std::string memberKey(std::string_view qualified) {
  auto colons = qualified.rfind("::");
  return std::string(colons == std::string_view::npos ? qualified : qualified.substr(colons + 2));
}

}  // namespace vantor
