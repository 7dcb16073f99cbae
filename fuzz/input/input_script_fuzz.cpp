// Feeds arbitrary bytes to the input-script parser. A script that parses is
// played for a few frames over a small scene with a field and an operation
// of each kind and the widgets that clicks and fingers press, so the lines
// that set fields, call operations and press the screen run too.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game.h"
#include "fuzz_check.h"
#include "missions/missions.h"
#include "platform/engine/field_name.h"
#include "platform/engine/process_state.h"
#include "platform/input/input_script.h"
#include "progress/data_centre.h"

namespace {

namespace fs = std::filesystem;

class FuzzDial : public vantor::Component {
 public:
  int level = 0;
  float gain = 0;
  bool on = false;
  std::string label;
  vantor::Vec3 offset{};
  std::vector<int> list;
  vantor::Ref<vantor::SceneObject> target;
  void SetLevel(int n) { level = n; }
  void SetGain(float g) { gain = g; }
  void SetLabel(std::string s) { label = std::move(s); }
  void Pick(vantor::SceneObject* o) { target = o; }
  void Poke() { on = !on; }
  static void describe(auto& c) {
    c.field(VANTOR_FIELD(FuzzDial::level)).field(VANTOR_FIELD(FuzzDial::gain)).field(VANTOR_FIELD(FuzzDial::on));
    c.field(VANTOR_FIELD(FuzzDial::label)).field(VANTOR_FIELD(FuzzDial::offset)).field(VANTOR_FIELD(FuzzDial::list));
    c.field(VANTOR_FIELD(FuzzDial::target));
    c.op(VANTOR_OP(FuzzDial::SetLevel)).op(VANTOR_OP(FuzzDial::SetGain)).op(VANTOR_OP(FuzzDial::SetLabel));
    c.op(VANTOR_OP(FuzzDial::Pick)).op(VANTOR_OP(FuzzDial::Poke));
  }
};

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectArea"}],
   "children": [
     {"name": "Play", "components": [{"type": "RectArea", "anchorMinX": 0.4, "anchorMaxX": 0.6, "anchorMinY": 0.4, "anchorMaxY": 0.6},
                                     {"type": "Button", "onClick": [{"object": "Dial", "op": "Poke"}]}]},
     {"name": "Volume", "components": [{"type": "RectArea", "anchorMinY": 0, "anchorMaxY": 0.2},
                                       {"type": "Slider", "onValueChanged": [{"object": "Dial", "op": "SetGain"}]}]}]},
  {"name": "Dial", "components": [{"type": "FuzzDial"}]}]})";

const fs::path& workFolder() {
  static const fs::path dir = [] {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("vantor-fuzz-script-" + std::to_string(::getpid()));
    fs::create_directories(d / "data");
    std::ofstream(d / "scene.json") << kScene;
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantor;
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    Engine e(EngineConfig{.dataDirectory = workFolder() / "data"});
    registerAllClasses(e.registry());
    e.registry().add<FuzzDial>();
    installMissionsHooks(e);
    auto& script = e.system<InputScript>();
    std::string error;
    if (script.load(text, "fuzz.txt", error)) {
      e.setSceneList({{"Scene", workFolder() / "scene.json", {}}});
      FUZZ_CHECK(e.loadSceneNow("Scene"));
      // Long frames, so that lines of the first seconds are played.
      for (int i = 0; i < 6 && !e.quitRequested(); ++i) e.step(0.5);
    } else {
      FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0);  // every refusal names the file and line
    }
  }
  ProcessState::resetForTests();
  DataCentre::ResetForTests();
  return 0;
}
