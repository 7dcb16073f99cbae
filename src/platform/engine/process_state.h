#pragma once
// Process-wide state that outlives any one engine: the game's static fields,
// its singletons' instances, static caches. Each owner registers how it is put
// back, the first time it holds anything, so that tests start every case from
// the state of a fresh run with one call, whatever ran before.

namespace vantor {

class ProcessState {
 public:
  /// Adds a reset; adding the same function again changes nothing.
  static void atReset(void (*reset)());
  /// Runs every reset added so far, the latest first. Main thread, between runs.
  static void resetForTests();
};

}  // namespace vantor
