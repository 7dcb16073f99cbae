#pragma once
// The one reset of the game's process-wide state, for the game's suites.

namespace vantor::test {

/// Puts the game's process-wide state back as a fresh run has it: every
/// progress field and the progress store's binding to its file, and whatever
/// registered with ProcessState (the singletons' instances, the outcome
/// controller's Instance, static caches). Fixtures call it before and after
/// each case, so no case depends on what ran before it.
void resetGameState();

}  // namespace vantor::test
