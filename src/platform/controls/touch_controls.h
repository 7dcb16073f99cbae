#pragma once
// The root of the on-screen controls (the stick, the look area and the
// buttons, its children).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/ui/ui.h"

namespace vantor {

class TouchStick;

/// Shows its children while the player plays by touch and hides them while
/// a gamepad or the mouse plays (PlayerControls); the next finger that lands
/// shows them again. Children the scene keeps hidden stay hidden.
///
/// Each child is a control of the layout, by its name: the stick's area,
/// the look area and the buttons. The player's layout (saved in the
/// engine's store under kLayoutKey by the layout editor) places them; the
/// scene's places are the default. On top of that, the player's size and
/// opacity (LookSettings): the buttons shrink about their own centres and
/// grow from the screen corners they are anchored to, as a layout, kept on
/// screen and apart (their labels with them); the stick's ring and knob grow
/// or shrink about their centre; the two areas keep their extent. The editor
/// shows the layout as placed, at 100 %. Grown buttons also keep off the
/// panels along the top of the screen that sit beside the controls (siblings
/// anchored to the top edge with an Image: the HUD's read-outs and minimap),
/// save where a button already overlaps one as placed.
class TouchControls : public Component {
 public:
  static constexpr const char* kLayoutKey = "TouchLayout";
  static constexpr float kBannerHeight = 50;  // the top strip a banner may cover, reference pixels

  bool shown = true;     // the controls are up
  bool editing = false;  // the layout editor has them: always shown

  /// Where a rectangle sits: the RectArea's anchors and offsets.
  struct Place {
    float anchorMinX = 0, anchorMinY = 0, anchorMaxX = 0, anchorMaxY = 0;
    float offsetMinX = 0, offsetMinY = 0, offsetMaxX = 0, offsetMaxY = 0;
    static Place of(const RectArea& r);
    void to(RectArea& r) const;
    /// Grown by `k` about its centre (the anchors stay).
    Place scaled(float k) const;
    /// Moved by `d` reference pixels.
    Place moved(Vec2 d) const;
    /// Its rectangle on a canvas `w` x `h` reference pixels.
    RectArea::Box box(float w, float h) const;
    /// The same rectangle on a canvas `w` x `h`, anchored to the nearest corner
    /// (a point anchor) or kept on its stretch anchors.
    Place reanchored(float w, float h) const;
    bool operator==(const Place&) const = default;
  };

  /// The layout's controls, in hierarchy order (the later ones on top).
  std::vector<std::string> controlNames() const;
  /// A control's object; nullptr for a name it has not.
  SceneObject* controlObject(std::string_view name) const;
  /// A button takes the size setting and may not overlap another; the two areas are no buttons.
  bool isButton(std::string_view name) const;
  /// Where a control rests before the size setting; none for a name it has not.
  std::optional<Place> rest(std::string_view name) const;
  std::optional<Place> sceneRest(std::string_view name) const;
  /// Places a control (at once).
  void setRest(std::string_view name, const Place& place);
  /// The scene's layout.
  void resetLayout();
  /// The saved layout, the scene's where none is saved. A saved entry that
  /// cannot be read, or that would put its control off this screen, keeps
  /// the scene's place for that control, with a warning.
  void loadLayout();
  /// Keeps the layout in the engine's store (anchored to the nearest screen
  /// edges, so that it fits another screen size) and writes the store's file.
  void saveLayout();

  /// Takes the layout the scene gave, then the player's layout and settings.
  void onStart() override;
  void onFrame() override;

 private:
  struct Control {
    Ref<SceneObject> object;
    std::string name;
    Place scene, rest;
    bool button = false;
  };
  struct Sized {  // a rectangle inside a control that takes the size setting
    Ref<SceneObject> object;
    Place rest;
  };
  struct Faded {  // a colour that takes the opacity setting
    Ref<SceneObject> object;
    float imageAlpha = -1, labelAlpha = -1, pressedAlpha = -1;
    int fontSize = 0;  // a label's, which takes the size setting
  };
  struct Stick {
    Ref<TouchStick> stick;
    float radius;
    Colour sprintColour;
  };
  void show(bool on);
  void record();
  void applySettings();
  /// Each control's rectangle with the buttons at size `k` (`applied`: the size given).
  std::vector<RectArea::Box> sizedBoxes(float k, float w, float h, float& applied) const;
  void placeAll();
  Control* find(std::string_view name);
  const Control* find(std::string_view name) const;
  std::vector<Ref<SceneObject>> hidden_;  // the children it hid
  std::vector<Control> controls_;
  struct Panel {  // a top panel beside the controls, which grown buttons keep off
    Place place;
    std::vector<Place> parts;  // its children, a caption below it among them
  };
  std::vector<Panel> panels_;
  std::vector<Sized> sized_;
  std::vector<Faded> faded_;
  std::vector<Stick> sticks_;
  int appliedRevision_ = -1;
  float placedWidth_ = 0, placedHeight_ = 0, buttonSize_ = 1;
  bool placedEditing_ = false;
  bool recorded_ = false;
};

}  // namespace vantor
