#pragma once
// Registrations that take their scene names from the identifiers, so that a
// name in a scene file cannot drift from the code it names.

#include <string>
#include <string_view>

/// A field whose scene key is the member's own name:
///   c.field(VANTOR_FIELD(Door::speed))          // key "speed"
#define VANTOR_FIELD(member) ::vantor::memberKey(#member), &member
/// An operation that buttons and scripts call by the method's own name:
///   c.op(VANTOR_OP(Door::Open))                 // "Open"
#define VANTOR_OP(method) ::vantor::memberKey(#method), &method
/// A routine started under the name of the coroutine that makes it, so that
/// stopRoutine by that name finds it:
///   startRoutine(VANTOR_ROUTINE(Patrol()))      // "Patrol"
#define VANTOR_ROUTINE(call) ::vantor::routineKey(#call), call

namespace vantor {

/// "speed" of "Door::speed".
inline std::string memberKey(std::string_view qualified) {
  auto colons = qualified.rfind("::");
  return std::string(colons == std::string_view::npos ? qualified : qualified.substr(colons + 2));
}

/// "Patrol" of "Patrol()" or of "Wait(delay, next)".
inline std::string routineKey(std::string_view call) { return std::string(call.substr(0, call.find('('))); }

}  // namespace vantor
