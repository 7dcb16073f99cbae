#pragma once
// SoldierMainMenu: the soldier who stands in the main menu, looping his
// "ReadyWithDetonator" clip by restarting it. It also keeps the menu's time
// running (time scale 1) every frame.

#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class ClipPlayer;

class SoldierMainMenu : public Component {
 public:
  static constexpr const char* kClip = "ReadyWithDetonator";
  static constexpr float kClipSpeed = 1.2f;

  Ref<ClipPlayer> anim;                 // its clip's speed is set to 1.2
  std::vector<Ref<SceneObject>> weapons;  // not read

  void onCreate() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(SoldierMainMenu::anim)).field(VANTOR_FIELD(SoldierMainMenu::weapons));
  }
};

}  // namespace vantor
