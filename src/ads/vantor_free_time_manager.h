#pragma once
// VantorFreeTimeManager: the paused offer screen shown before the level-fail
// screen. It freezes the game while it shows; its skip button leads on to
// the level-fail screen, which keeps the game frozen. The back key does
// nothing here.

#include "screens/menu_controller.h"
#include "platform/engine/field_name.h"

namespace vantor {

class VantorFreeTimeManager : public IMenuController {
 public:
  Ref<IMenuController> levelfailController;  // switched to on skip

  void SkipButton();
  /// The watch-video button; the screen asks for no ad itself.
  void WatchVideo() {}

  void onEnable() override;
  void onFrame() override {}

  static void describe(auto& c) {
    IMenuController::describe(c);
    c.field(VANTOR_FIELD(VantorFreeTimeManager::levelfailController));
    c.op(VANTOR_OP(VantorFreeTimeManager::SkipButton)).op(VANTOR_OP(VantorFreeTimeManager::WatchVideo));
  }
};

}  // namespace vantor
