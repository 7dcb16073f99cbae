#pragma once
// The browser page around the game (the browser build only): the frames come
// from the browser's event loop, one per display refresh, and the page's
// script (web/page.js) asks the game what it shows through a query.
//
//   runPageFrames([&](double dt) { window.pollEvents(); engine.step(dt); window.render(); window.present(); });
//   setPageState([&] { return std::string("{\"scene\": ...}"); });   // window.vantor.state() in the page
//
// The stored files live in the browser's IndexedDB; the page's script writes
// them there after every save (a rename or close in the data folder).

#include <functional>
#include <string>

namespace vantor {

/// Runs `frame` at each display refresh from now on and returns at once: the
/// caller returns from main, and the program lives on in the page. `frame`
/// gets the seconds since the last frame; a hidden page gets no frames, and
/// the time it was away counts as one frame at 60 a second (a slow frame
/// counts as the time it took, as in the desktop window).
void runPageFrames(std::function<void(double dt)> frame);

/// What the page's query returns (a JSON object), made when it is asked.
void setPageState(std::function<std::string()> state);

}  // namespace vantor
