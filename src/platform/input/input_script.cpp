#include "platform/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/adsdk/ad_simulator.h"

namespace vantor {

namespace {
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool escape = false;
  for (char c : line) {
    if (escape) {
      cur += c;
      escape = false;
    } else if (c == '\\') {
      escape = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (!cur.empty()) out.push_back(std::move(cur)), cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

bool toDouble(const std::string& s, double& d) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  return ec == std::errc() && p == s.data() + s.size();
}

std::string axisName(std::string s) {
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

bool adLineIsValid(const std::vector<std::string>& args);  // with the viewer's lines, at the end
}  // namespace

int parseKeyName(const std::string& n) {
  static const std::pair<const char*, int> names[] = {
      {"escape", Key::Escape}, {"back", Key::Escape},        {"space", Key::Space},   {"return", Key::Return},
      {"enter", Key::Return},  {"tab", Key::Tab},            {"backspace", Key::Backspace},
      {"shift", Key::LeftShift}, {"control", Key::LeftControl}, {"mouse0", Key::Mouse0},
      {"mouse1", Key::Mouse1}, {"mouse2", Key::Mouse2}};
  for (auto& [name, code] : names)
    if (n == name) return code;
  if (n.size() == 1) return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(n[0])));
  int code = -1;
  auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), code);
  if (ec == std::errc() && p == n.data() + n.size() && code >= 0 && code < Key::Count) return code;
  return -1;
}

bool InputScript::load(const std::string& text, const std::string& fileName, std::string& error) {
  std::vector<Event> events;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    error = fileName + ":" + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    auto w = words(line);
    if (w.empty()) continue;
    Event e;
    e.line = lineNo;
    if (!toDouble(w[0], e.time) || e.time < 0) return fail("expected a time in seconds, got '" + w[0] + "'");
    if (w.size() < 2) return fail("missing action");
    e.action = w[1];
    e.args.assign(w.begin() + 2, w.end());
    const auto n = e.args.size();
    if (e.action == "key") {
      if (n != 2 || (e.args[0] != "down" && e.args[0] != "up" && e.args[0] != "tap"))
        return fail("expected 'key down|up|tap KEY'");
      if (parseKeyName(e.args[1]) < 0) return fail("unknown key '" + e.args[1] + "'");
    } else if (e.action == "axis" || e.action == "move") {
      double v;
      if (n != 2 || !toDouble(e.args[1], v)) return fail("expected '" + e.action + " NAME VALUE'");
    } else if (e.action == "click") {
      if (n != 1) return fail("expected 'click OBJECT_PATH'");
    } else if (e.action == "call") {
      if (n != 2 && n != 3) return fail("expected 'call OBJECT_PATH OPERATION [ARGUMENT]'");
    } else if (e.action == "set") {
      if (n != 3) return fail("expected 'set OBJECT_PATH FIELD VALUE'");
      try {
        (void)parseJson(e.args[2]);
      } catch (const std::exception&) {
        return fail("the value of 'set' must be written as in scene files, got '" + e.args[2] + "'");
      }
    } else if (e.action == "quit") {
      if (n != 0) return fail("'quit' takes nothing");
    } else if (e.action == "ad") {
      if (!adLineIsValid(e.args))
        return fail("expected 'ad close', 'ad skip', 'ad click banner [AD_UNIT_ID]', 'ad click interstitial' or 'ad return'");
    } else {
      return fail("unknown action '" + e.action + "'");
    }
    events.push_back(std::move(e));
  }
  std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
  events_ = std::move(events);
  next_ = 0;
  return true;
}

bool InputScript::loadFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot open the script";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return load(ss.str(), file.string(), error);
}

InputScript::InputScript(Engine& engine) : engine_(engine) { Input::of(engine); }

void InputScript::run() {
  Input& input = Input::of(engine_);
  for (int k : pendingUps_) input.releaseKey(k);
  pendingUps_.clear();
  // Real time as of this frame: the clocks advance after input (frame step 3).
  double now = engine_.unscaledTimeExact() + engine_.unscaledDeltaTime();
  while (next_ < events_.size() && events_[next_].time <= now + 1e-9) apply(events_[next_++]);
}

namespace {
// Field values set by a script: paths resolve among the running objects.
class ScriptContext final : public LoadContext {
 public:
  explicit ScriptContext(Engine& e) : engine_(e) {}
  Engine& engine() override { return engine_; }
  void link(std::string path, std::function<void(SceneObject&)> set) override {
    SceneObject* o = engine_.findByPath(path);
    if (!o) throwSceneError("unknown object path '" + path + "'");
    set(*o);
  }
  TemplateRef findTemplate(const std::string& name) override { return engine_.findTemplate(name); }
  void linkCall(OpCall&, const Value&, bool) override { throwSceneError("a script cannot wire operations"); }

 private:
  Engine& engine_;
};
}  // namespace

void InputScript::setField(const Event& e) {
  SceneObject* o = engine_.find(e.args[0]);
  std::string problem = "no active object '" + e.args[0] + "' with a field '" + e.args[1] + "'";
  if (o) {
    for (auto& c : o->components()) {
      const ClassInfo* info = engine_.classOf(*c);
      const FieldInfo* f = info ? info->field(e.args[1]) : nullptr;
      if (!f) continue;
      try {
        ScriptContext ctx(engine_);
        f->read(*c, parseJson(e.args[2]), ctx);
        return;
      } catch (const std::exception& ex) {
        problem = info->name + "." + e.args[1] + ": " + ex.what();
        break;
      }
    }
  }
  engine_.log().warning("script line " + std::to_string(e.line) + ": " + problem);
}

void InputScript::apply(const Event& e) {
  Input& input = Input::of(engine_);
  if (e.action == "key") {
    int k = parseKeyName(e.args[1]);
    if (e.args[0] == "down") input.pressKey(k);
    else if (e.args[0] == "up") input.releaseKey(k);
    else {
      input.pressKey(k);
      pendingUps_.push_back(k);
    }
  } else if (e.action == "axis" || e.action == "move") {
    double v = 0;
    toDouble(e.args[1], v);
    if (e.action == "axis") input.setAxis(axisName(e.args[0]), static_cast<float>(v));
    else input.addAxisDelta(axisName(e.args[0]), static_cast<float>(v));
  } else if (e.action == "quit") {
    engine_.quit();
  } else if (e.action == "set") {
    setField(e);
  } else if (e.action == "ad") {
    applyAdLine(e);
  } else {
    const std::string op = e.action == "click" ? "Click" : e.args[1];
    SceneObject* o = engine_.find(e.args[0]);
    bool done = false;
    if (o) {
      OpArg arg;
      if (e.args.size() == 3) {
        double d;
        if (toDouble(e.args[2], d)) {
          arg.i = static_cast<int>(d);
          arg.f = static_cast<float>(d);
        }
        arg.s = e.args[2];
        arg.object = engine_.find(e.args[2]);
      }
      for (auto& c : o->components())
        if ((done = callOperation(*c, op, arg))) break;
    }
    if (!done)
      engine_.log().warning("script line " + std::to_string(e.line) + ": no active object '" + e.args[0] +
                            "' with an operation '" + op + "'");
  }
}

// ---- the viewer of the simulated ads ---------------------------------------------------

namespace {
bool adLineIsValid(const std::vector<std::string>& a) {
  if (a.size() == 1) return a[0] == "close" || a[0] == "skip" || a[0] == "return";
  if (a.size() >= 2 && a[0] == "click") return (a[1] == "banner" && a.size() <= 3) || (a[1] == "interstitial" && a.size() == 2);
  return false;
}
}  // namespace

void InputScript::applyAdLine(const Event& e) {
  AdSimulator* ads = engine_.findSystem<AdSimulator>();
  const std::string& what = e.args[0];
  const std::optional<FullScreenAd> up = ads ? ads->fullScreenAd() : std::nullopt;
  std::string problem;
  if (!ads) {
    problem = "no ad network runs";
  } else if (what == "close" || what == "skip") {
    if (!up) problem = "no full-screen ad is up";
    else if (what == "skip" && !up->rewarded) problem = "the ad up is not a video";
    else ads->closeFullScreenAd();
  } else if (what == "return") {
    if (!ads->returnFromAd()) problem = "no banner was tapped";
  } else if (e.args[1] == "banner") {
    if (!ads->clickBanner(e.args.size() == 3 ? e.args[2] : std::string()))
      problem = e.args.size() == 3 ? "no banner of ad unit '" + e.args[2] + "' on screen" : "no banner on screen";
  } else if (!up || up->kind != AdKind::Interstitial || !ads->clickFullScreenAd()) {
    problem = "no interstitial is up";
  }
  if (!problem.empty()) engine_.log().warning("script line " + std::to_string(e.line) + ": " + problem);
}

}  // namespace vantor
