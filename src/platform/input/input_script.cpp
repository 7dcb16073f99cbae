/*
 * Plays a text script of timed lines into Input and, for some actions, straight into the engine or
 * the simulated ads. Loading checks the form of every line and sorts the events by time, so the
 * code that applies them indexes their arguments without counting them again. Each run applies the
 * events that have come due and moves next_ past them. What only the running scene can tell, such
 * as a missing object, becomes a warning in the log and the script goes on.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/adsdk/ad_simulator.h"
#include "platform/engine/file_io.h"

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
      // The clear is needed because a moved-from string may hold anything.
      if (!cur.empty()) out.push_back(std::move(cur)), cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// The whole text must be the number: "1.5x" fails, and so does "+1", as from_chars takes no plus
// sign. It does accept "inf" and "nan", so callers that need a finite value test for it.
bool toDouble(const std::string& s, double& d) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  return ec == std::errc() && p == s.data() + s.size();
}

// Times of day-long runs at most, and never nan or inf: a line at such a time
// would keep the run waiting for ever.
constexpr double kMaxScriptTime = 86400;
// Nan fails without a test of its own, since comparing it with 0 is false.
bool toTime(const std::string& s, double& t) { return toDouble(s, t) && t >= 0 && t <= kMaxScriptTime; }

// An axis value: a finite number that a float holds.
bool toAxisValue(const std::string& s, float& v) {
  double d = 0;
  if (!toDouble(s, d) || !std::isfinite(d) || !fitsFloat(d)) return false;
  v = static_cast<float>(d);
  return true;
}

// A value for the messages: long ones are cut.
std::string shown(const std::string& s) { return s.size() <= 60 ? s : s.substr(0, 57) + "..."; }

bool toCoordinate(const std::string& s, float& out) {
  double d = 0;
  if (!toDouble(s, d) || !std::isfinite(d)) return false;
  out = static_cast<float>(d);
  return true;
}

// Zero is allowed: a script's finger number is only a key of fingers_, not an Input id, where 0 is
// the mouse.
bool toFingerNumber(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// The point of a pointer line ("X Y" from `first`), if it has one.
bool pointOf(const std::vector<std::string>& args, std::size_t first, Vec2& p) {
  // The size is compared first, which keeps both reads inside the list and refuses extra words.
  return args.size() == first + 2 && toCoordinate(args[first], p.x) && toCoordinate(args[first + 1], p.y);
}

// "finger N down X Y", "finger N move X Y", "finger N up [X Y]"; "mouse ..." without the N.
std::string checkPointerLine(const std::string& action, const std::vector<std::string>& a) {
  const bool finger = action == "finger";
  const std::string usage = finger ? "expected 'finger NUMBER down|move X Y' or 'finger NUMBER up [X Y]'"
                                   : "expected 'mouse down|move X Y' or 'mouse up [X Y]'";
  std::size_t at = finger ? 1 : 0;
  int number = 0;
  // Finding the action word missing comes before any read of a[0] or a[at].
  if (a.size() <= at || (finger && !toFingerNumber(a[0], number))) return usage;
  const std::string& what = a[at];
  Vec2 p;
  if (what == "down" || what == "move") return pointOf(a, at + 1, p) ? "" : usage;
  if (what == "up") return a.size() == at + 1 || pointOf(a, at + 1, p) ? "" : usage;
  return usage;
}

// Words end at blanks, so a script writes Mouse_X for the axis "Mouse X".
std::string axisName(std::string s) {
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

bool adLineIsValid(const std::vector<std::string>& args);  // with the viewer's lines, at the end
}  // namespace

// Returns -1 for an unknown key. A single character is tried before a number, so "5" is the key
// with ASCII code 53, while "323" is the code of the left button. Letters are lowered ("A" gives
// 97), but the names in the table must match exactly.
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
  // Captures lineNo by reference, so the message names the line being read when it is called.
  auto fail = [&](const std::string& why) {
    error = fileName + ":" + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // The cut comes before the split into words, so a backslash does not keep a '#'.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    auto w = words(line);
    if (w.empty()) continue;
    Event e;
    e.line = lineNo;
    if (!toTime(w[0], e.time))
      return fail("expected a time in seconds from 0 to " + std::to_string(static_cast<int>(kMaxScriptTime)) +
                  ", got '" + shown(w[0]) + "'");
    if (w.size() < 2) return fail("missing action");
    e.action = w[1];
    e.args.assign(w.begin() + 2, w.end());
    const auto n = e.args.size();
    if (e.action == "key") {
      if (n != 2 || (e.args[0] != "down" && e.args[0] != "up" && e.args[0] != "tap"))
        return fail("expected 'key down|up|tap KEY'");
      if (parseKeyName(e.args[1]) < 0) return fail("unknown key '" + e.args[1] + "'");
    } else if (e.action == "axis" || e.action == "move") {
      float v;
      if (n != 2 || !toAxisValue(e.args[1], v)) return fail("expected '" + e.action + " NAME VALUE'");
    } else if (e.action == "click") {
      if (n != 1) return fail("expected 'click OBJECT_PATH'");
    } else if (e.action == "finger" || e.action == "mouse") {
      if (auto why = checkPointerLine(e.action, e.args); !why.empty()) return fail(why);
    } else if (e.action == "call") {
      if (n != 2 && n != 3) return fail("expected 'call OBJECT_PATH OPERATION [ARGUMENT]'");
    } else if (e.action == "set") {
      // The value has to be one word: [1,2] passes, but [1, 2] counts as two words and is refused
      // unless its blank is escaped. It is parsed here only to report bad syntax early; setField
      // parses it again.
      if (n != 3) return fail("expected 'set OBJECT_PATH FIELD VALUE'");
      try {
        (void)parseJson(e.args[2]);
      } catch (const std::exception& ex) {
        return fail("the value of 'set' must be written as in scene files, got '" + shown(e.args[2]) + "': " + ex.what());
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
  // Lines may stand in any order in the file. Stable, so that lines of equal time keep their file
  // order, as a finger's down and up at the same second need.
  std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
  // Reached only when every line passed, so a failed load leaves the earlier script and its
  // position as they were.
  events_ = std::move(events);
  next_ = 0;
  return true;
}

bool InputScript::loadFile(const std::filesystem::path& file, std::string& error) {
  // A regular file of a bounded size: a folder, a pipe or a device would
  // block, stream for ever or read as nothing.
  constexpr std::size_t kMaxBytes = 16u << 20;
  std::string text, why;
  if (!readWholeFile(file, kMaxBytes, text, why)) {
    error = file.string() + ": cannot open the script: " + why;
    return false;
  }
  return load(text, file.string(), error);
}

InputScript::InputScript(Engine& engine) : engine_(engine) { Input::of(engine); }

// Releases of the last run's taps go first. A key tapped in two successive frames is then up
// before it is pressed again; in the other order Input would see it still held and report no new
// press. The slack of 1e-9 lets in an event that rounding alone puts after the clock.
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
  // Calls set before returning, as the objects already exist. An unknown path must leave through
  // throwSceneError, because the next line dereferences o.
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

// The first component with a field of that name takes the value. If reading it fails, the search
// ends there, so the warning tells that failure and no later component is tried.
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
  warn(e, problem);
}

void InputScript::warn(const Event& e, const std::string& why) {
  engine_.log().warning("script line " + std::to_string(e.line) + ": " + why);
}

void InputScript::pointerLine(const Event& e) {
  Input& input = Input::of(engine_);
  const bool finger = e.action == "finger";
  const std::size_t at = finger ? 1 : 0;
  const std::string& what = e.args[at];
  Vec2 p;
  // False only for an "up" without a point, since load refused the other forms.
  const bool hasPoint = pointOf(e.args, at + 1, p);
  if (!finger) {
    if (hasPoint) input.setMousePosition(p);
    // Input keeps pointer 0 and the Mouse0 key apart, so both are fed here and on release;
    // otherwise getMouseButton and pointers() would disagree.
    if (what == "down") {
      input.pointerDown(Pointer::kMouse, p);
      input.pressKey(Key::Mouse0);
    } else if (what == "move") {
      // With the button up Input ignores this, and the line moves only the mouse position.
      input.pointerMove(Pointer::kMouse, p);
    } else {
      hasPoint ? input.pointerUp(Pointer::kMouse, p) : input.pointerUp(Pointer::kMouse);
      input.releaseKey(Key::Mouse0);
    }
    return;
  }
  int number = 0;
  toFingerNumber(e.args[0], number);
  auto it = fingers_.find(number);
  // Asks Input as well as the map, because an entry may outlive its pointer; such a finger counts
  // as lifted and can go down again.
  const bool down = it != fingers_.end() && input.isPointerDown(it->second);
  if (what == "down") {
    if (down) return warn(e, "finger " + e.args[0] + " is down already");
    // The id need not equal the script's number: finger 7 on an empty screen gets id 1. If it
    // lifts and lands again before the next snapshot it gets id 2, as id 1 still has its lift to
    // report.
    int id = input.freeFingerId();
    fingers_[number] = id;
    input.pointerDown(id, p);
    return;
  }
  if (!down) return warn(e, "finger " + e.args[0] + " is not down");
  if (what == "move") {
    input.pointerMove(it->second, p);
  } else {
    hasPoint ? input.pointerUp(it->second, p) : input.pointerUp(it->second);
    fingers_.erase(it);
  }
}

// The tap is sent even when something else covers the object; the log then says what takes it.
void InputScript::click(const Event& e) {
  SceneObject* o = engine_.find(e.args[0]);
  if (!o) return warn(e, "no active object '" + e.args[0] + "' to click");
  Input& input = Input::of(engine_);
  if (!input.tapTargets()) return warn(e, "there is no UI to click '" + e.args[0] + "' on");
  const std::optional<TapTargets::Tap> tap = input.tapTargets()->tapOn(*o);
  if (!tap) return warn(e, "'" + e.args[0] + "' has no rectangle to click");
  // Nothing runs between this and the UI step, so this is where the tap will land.
  if (!tap->coveredBy.empty())
    engine_.log().info("script line " + std::to_string(e.line) + ": the click on '" + e.args[0] + "' lands on " +
                       tap->coveredBy);
  // A free id leaves the fingers already down alone. Both events fall into one snapshot, which
  // shows the pointer as down, held and up; nothing is left to track in fingers_.
  const int id = input.freeFingerId();
  input.pointerDown(id, tap->point);
  input.pointerUp(id, tap->point);
}

// The last branch is "call" by elimination, so a new action needs a branch here as well as a check
// in load.
void InputScript::apply(const Event& e) {
  Input& input = Input::of(engine_);
  if (e.action == "key") {
    int k = parseKeyName(e.args[1]);
    if (e.args[0] == "down") input.pressKey(k);
    else if (e.args[0] == "up") input.releaseKey(k);
    else {
      input.pressKey(k);
      // Released at the start of the next run, so the key's up comes one frame after its down.
      pendingUps_.push_back(k);
    }
  } else if (e.action == "axis" || e.action == "move") {
    float v = 0;
    // The result can be ignored: load accepted this same text.
    toAxisValue(e.args[1], v);
    if (e.action == "axis") input.setAxis(axisName(e.args[0]), v);
    else input.addAxisDelta(axisName(e.args[0]), v);
  } else if (e.action == "quit") {
    engine_.quit();
  } else if (e.action == "set") {
    setField(e);
  } else if (e.action == "ad") {
    applyAdLine(e);
  } else if (e.action == "finger" || e.action == "mouse") {
    pointerLine(e);
  } else if (e.action == "click") {
    click(e);
  } else {
    const std::string& op = e.args[1];
    SceneObject* o = engine_.find(e.args[0]);
    bool done = false;
    if (o) {
      OpArg arg;
      double d = 0;
      const bool number = e.args.size() == 3 && toDouble(e.args[2], d);
      if (e.args.size() == 3) {
        // Only what the types hold: the conversions are undefined beyond.
        if (number && fitsInt(d)) arg.i = static_cast<int>(d);
        if (number && fitsFloat(d)) arg.f = static_cast<float>(d);
        // The argument is offered in several forms at once, so "3" arrives as text and as both
        // kinds of number.
        arg.s = e.args[2];
        arg.object = engine_.find(e.args[2]);
      }
      for (auto& c : o->components()) {
        const ClassInfo* info = engine_.classOf(*c);
        const OpInfo* found = info ? info->op(op) : nullptr;
        if (!found) continue;
        if (number && ((found->arg == OpArg::Kind::Int && !fitsInt(d)) || (found->arg == OpArg::Kind::Float && !fitsFloat(d))))
          return warn(e, "operation '" + op + "' cannot take '" + shown(e.args[2]) + "', out of its range");
        // Only the first component that has the operation is called. Leaving the loop at once also
        // means the list is not walked further, should the operation change it.
        done = callOperation(*c, op, arg);
        break;
      }
    }
    if (!done) warn(e, "no active object '" + e.args[0] + "' with an operation '" + op + "'");
  }
}

// ---- the viewer of the simulated ads ---------------------------------------------------

namespace {
// Guarantees applyAdLine a second word whenever the first is "click".
bool adLineIsValid(const std::vector<std::string>& a) {
  if (a.size() == 1) return a[0] == "close" || a[0] == "skip" || a[0] == "return";
  if (a.size() >= 2 && a[0] == "click") return (a[1] == "banner" && a.size() <= 3) || (a[1] == "interstitial" && a.size() == 2);
  return false;
}
}  // namespace

// The order of the branches matters: without a simulator the first one ends the chain before ads
// is used. Several conditions do the work themselves, and a false result becomes the warning.
void InputScript::applyAdLine(const Event& e) {
  AdSimulator* ads = engine_.findSystem<AdSimulator>();
  const std::string& what = e.args[0];
  const std::optional<FullScreenAd> up = ads ? ads->fullScreenAd() : std::nullopt;
  std::string problem;
  if (!ads) {
    problem = "no ad network runs";
  } else if (what == "close" || what == "skip") {
    // "close" takes down either kind of full-screen ad, while "skip" insists on a rewarded one.
    if (!up) problem = "no full-screen ad is up";
    else if (what == "skip" && !up->rewarded) problem = "the ad up is not a video";
    else ads->closeFullScreenAd();
  } else if (what == "return") {
    if (!ads->returnFromAd()) problem = "no banner was tapped";
  } else if (e.args[1] == "banner") {
    if (!ads->clickBanner(e.args.size() == 3 ? e.args[2] : std::string()))
      problem = e.args.size() == 3 ? "no banner of ad unit '" + e.args[2] + "' on screen" : "no banner on screen";
  } else if (!up || up->kind != AdKind::Interstitial || !ads->clickFullScreenAd()) {
    // The click stands last in the condition, so it is tried only while an interstitial is up.
    problem = "no interstitial is up";
  }
  if (!problem.empty()) warn(e, problem);
}

}  // namespace vantor
