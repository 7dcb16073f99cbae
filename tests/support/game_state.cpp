/*
 * Resets what registered with ProcessState, then the progress data, in that order.
 */
#include "support/game_state.h"

#include "platform/engine/process_state.h"
#include "progress/data_centre.h"

namespace vantor::test {

void resetGameState() {
  ProcessState::resetForTests();
  DataCentre::ResetForTests();
}

}  // namespace vantor::test
