#pragma once
// What the mission components need of the in-level HUD screen. The HUD
// screen implements this beside its screen base; the outcome controller and
// the health pick-up find it as "the scene's HUD screen".

#include "platform/engine/engine.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class MissionHud {
 public:
  virtual ~MissionHud() = default;
  /// The mission is won: the HUD switches to the level-complete screen.
  virtual void OnLevelComplete() = 0;
  /// The mission is lost: the HUD switches to the level-fail screen.
  virtual void OnLevelFailed() = 0;
  /// The panel that covers the view while the mission loads, or nullptr.
  virtual SceneObject* loadingPanel() const = 0;
  /// The pop-up shown when a health kit is picked up, or nullptr.
  virtual SceneObject* healthIncrementPopup() const = 0;
};

/// A link to a component that implements MissionHud; reads as empty once
/// that component is destroyed.
class HudLink {
 public:
  HudLink() = default;
  HudLink(MissionHud* hud) : component_(dynamic_cast<Component*>(hud)) {}  // NOLINT: like a pointer
  MissionHud* get() const { return dynamic_cast<MissionHud*>(component_.get()); }
  MissionHud* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// The HUD's component, or nullptr.
  Component* component() const { return get() ? component_.get() : nullptr; }

  /// The first MissionHud on an active object of the scene, or nullptr.
  static MissionHud* findIn(const Engine& engine) { return engine.findFirst<MissionHud>(); }

 private:
  Ref<Component> component_;
};

/// In scene files a HUD link is the path of the HUD's object.
template <>
struct FieldCodec<HudLink> {
  static void read(HudLink& f, const Value& v, LoadContext& ctx) {
    if (v.isNull()) {
      f = HudLink{};
      return;
    }
    if (!v.isString()) throwSceneError("expected an object path, got " + describeValue(v));
    ctx.link(v.asString(), [&f, path = v.asString()](SceneObject& o) {
      MissionHud* hud = o.getComponent<MissionHud>();
      if (!hud) throwSceneError("object '" + path + "' has no HUD screen");
      f = HudLink(hud);
    });
  }
  static Value write(const HudLink& f, WriteContext& ctx) {
    const Component* c = f.component();
    if (!c) return Value();
    auto isFirst = [](const Component& x) { return x.object().getComponent<MissionHud>() == dynamic_cast<const MissionHud*>(&x); };
    return Value(componentPath(*c, isFirst, typeid(MissionHud), ctx));
  }
};

}  // namespace vantor
