#pragma once
// LoadingScreen: shown by the menu manager while a scene loads behind it.
// It lives with the manager and so survives the load it covers. Its bar
// starts empty and follows the load's progress as the engine reports it.
// The back key does nothing while loading.

#include "screens/menu_controller.h"
#include "platform/engine/field_name.h"

namespace vantor {

class Image;

class LoadingScreen : public IMenuController {
 public:
  Ref<Image> loadingSprite;  // the bar, drawn with a fill amount 0 to 1

  void onCreate() override;
  void onEnable() override;
  void onFrame() override;

  static void describe(auto& c) {
    IMenuController::describe(c);
    c.field(VANTOR_FIELD(LoadingScreen::loadingSprite));
  }
};

}  // namespace vantor
