#include "camera/camera_control.h"

#include <algorithm>
#include <vector>

namespace vantor {

namespace {

// The enabled camera controls of one engine, in the order they were enabled.
class CameraControlIndex : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Service, 40, "camera controls"};
  explicit CameraControlIndex(Engine&) {}
  std::vector<Ref<CameraControl>> enabled;
};

}  // namespace

CameraControl* CameraControl::main(Engine& engine) {
  CameraControlIndex* index = engine.findSystem<CameraControlIndex>();
  if (!index) return nullptr;
  CameraControl* first = nullptr;
  for (const Ref<CameraControl>& r : index->enabled) {
    CameraControl* c = r.get();
    if (!c) continue;
    if (c->object().compareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void CameraControl::onEnable() {
  auto& list = engine().system<CameraControlIndex>().enabled;
  std::erase_if(list, [this](const Ref<CameraControl>& r) { return !r || r.get() == this; });
  list.emplace_back(this);
}

void CameraControl::onDisable() {
  if (auto* index = engine().findSystem<CameraControlIndex>())
    std::erase_if(index->enabled, [this](const Ref<CameraControl>& r) { return !r || r.get() == this; });
}

}  // namespace vantor
