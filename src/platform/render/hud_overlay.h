#pragma once
// What the desktop draws over the scene for the player, besides the scene's
// own UI: the crosshair, the hit marker, the red flash of a hurt (and the red
// edges of low health), and the minimap's picture.

#include "platform/engine/engine.h"
#include "platform/render/scene_view.h"
#include "platform/render/ui_layout.h"

namespace vantor {

class MinimapView;

/// The crosshair (opening with each shot), the hit marker and the hurt flash,
/// on a screen laid out by `canvas`.
void addHudOverlay(const HudState& hud, const Canvas& canvas, UiBatch& batch);

/// A minimap's picture in `box`: around the main camera's player, the static
/// obstacles' footprints, the player's view cone and the live NPCs (hostile
/// red, friendly green) within the view's range.
void addMinimap(Engine& engine, const MinimapView& view, const RectArea::Box& box, UiBatch& batch);

}  // namespace vantor
