#pragma once
// EpisodeSelectionController: an episode screen with nothing of its own; it
// only navigates like every screen.

#include "screens/menu_controller.h"

namespace vantor {

class EpisodeSelectionController : public IMenuController {
 public:
  static void describe(auto& c) { IMenuController::describe(c); }
};

}  // namespace vantor
