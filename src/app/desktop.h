#pragma once
// The program's desktop loop: a window, real frame times from the clock,
// drawing after every frame, and --screenshot.

#include <functional>
#include <optional>

#include "app/options.h"
#include "platform/engine/engine.h"

namespace vantor {

/// Tells whether the run is over after `frames` frames; `interactive` is true
/// for a window that runs until it is closed.
using RunDone = std::function<bool(long frames, bool interactive)>;

/// Runs the booted game in a window. nullopt when no window opens (the caller
/// runs headless then); otherwise the exit status. `frames` counts the frames run.
std::optional<int> runDesktop(Engine& engine, const Options& options, const RunDone& done, long& frames);

#ifdef VANTOR_PAGE
/// The browser page: the window on the page's canvas, and the game's frames
/// handed to the browser, one per display refresh; the engine lives on in the
/// page after this returns (0, or 1 when no canvas can be drawn on).
int startPage(std::unique_ptr<Engine> engine, const Options& options);
#endif

}  // namespace vantor
