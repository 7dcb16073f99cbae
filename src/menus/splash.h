#pragma once
// Splash: in the start-up scene. When created it loads the saved progress
// and opens the menu scene, which replaces the start-up scene at the end of
// the frame. The persistent managers of the start-up scene stay.

#include "platform/engine/object.h"

namespace vantor {

class Splash : public Component {
 public:
  void onCreate() override;
};

}  // namespace vantor
