#pragma once
// TutorialPointer: one pointer of the tutorial overlay: an outline drawn
// round the control it points at (just outside its edge, so the control
// shows whole) and a caption box at the nearest free place, off every other
// widget of the screen (hidden ones of a shown screen too: the ammo panel
// comes up once a gun is drawn; an invisible image keeps the weapon in view
// clear) and out of the top banner's strip. The
// controls may move (the touch layout, a wider phone, the stick where the
// thumb landed), so the place is worked out whenever the target's box or
// the screen changes rather than written in the scene.
//
// With `inside` set the caption goes into the target instead, as near its
// middle as is free (the look area: the caption says where to swipe), and
// no outline is drawn.

#include <optional>
#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/ui/ui.h"

namespace vantor {

class TutorialPointer : public Component {
 public:
  /// Room kept free under the screen's top edge for the banner.
  static constexpr float kBannerStrip = 50;
  /// How far the outline lies outside the target's box, reference pixels
  /// (its stroke is drawn inside that margin).
  static constexpr float kOutlineMargin = 8;

  Ref<RectArea> target;   // the control pointed at
  Ref<RectArea> outline;  // an image child drawn round the target
  bool inside = false;    // the caption sits inside the target (an area, not a button)

  void onCreate() override;
  void onEnable() override;
  void onFrame() override;

  /// Places the caption (and the outline) for the canvas of the given size;
  /// false when no free place was found (it then sits above the target).
  bool place(float canvasW, float canvasH);

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(TutorialPointer::target))
        .field(VANTOR_FIELD(TutorialPointer::outline))
        .field(VANTOR_FIELD(TutorialPointer::inside));
  }

 private:
  /// The boxes of the screen's other widgets, the target's among them.
  using Box = RectArea::Box;
  std::vector<Box> obstacles(float canvasW, float canvasH) const;
  void setBox(RectArea& rect, const Box& box, float canvasW, float canvasH) const;
  float width_ = 0, height_ = 0;  // the caption's size, as the scene gives it
  Box placedFor_{};                // the target's box the place was found for
  Vec2 canvas_{};                  // and the canvas
};

}  // namespace vantor
