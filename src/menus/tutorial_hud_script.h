#pragma once
// TutorialHUDScript: marks the HUD that carries the tutorial; it has no
// behaviour of its own.

#include "platform/engine/object.h"

namespace vantor {

class TutorialHUDScript : public Component {};

}  // namespace vantor
