#pragma once
// A stand-in for the start-up scene's splash until the menus exist: it
// reports that the game booted.

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"

namespace vantor {

class BootInfo : public Component {
 public:
  std::string message = "Vantor booted";

  void onStart() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(BootInfo::message)); }
};

}  // namespace vantor
