#pragma once
// BGSetting: keeps a background panel visible exactly while the menu scene
// is the one loaded, checked every frame.

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class BGSetting : public Component {
 public:
  Ref<SceneObject> LoadingBGPanel;

  void onFrame() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(BGSetting::LoadingBGPanel)); }
};

}  // namespace vantor
