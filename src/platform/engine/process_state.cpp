/*
 * Keeps one process-wide list of reset functions, without duplicates, and runs them newest first.
 */
#include "platform/engine/process_state.h"

#include <algorithm>
#include <vector>

namespace vantor {

namespace {

// Built on the first call, so registering works even while other files' statics are still being
// initialised.
std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> list;
  return list;
}

}  // namespace

void ProcessState::atReset(void (*reset)()) {
  auto& list = resets();
  if (std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
}

void ProcessState::resetForTests() {
  // A copy: a reset may register another.
  std::vector<void (*)()> list = resets();
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}

}  // namespace vantor
