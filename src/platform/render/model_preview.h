#pragma once
// A built-in model drawn flat into the UI (the weapon shop's preview): its
// parts' triangles turned and fitted to a box, each lit by one light from
// above and in front, painted far to near. No GL here, so the UI's order
// holds (a pop-up drawn later covers it) and it is testable without a window.

#include "platform/render/mesh_library.h"
#include "platform/render/ui_layout.h"

namespace vantor {

class ModelView;

/// Adds the model view's model to `batch`, fitted into `box`; `time`
/// (seconds) rocks it by its sway. Nothing for an unknown model.
void addModelPreview(const MeshLibrary& meshes, const ModelView& view, const RectArea::Box& box, float time, UiBatch& batch);

}  // namespace vantor
