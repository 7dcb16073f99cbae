#pragma once
// Scripted input for tests and the program's --script: timed lines, read
// once, played on real time at the start of each frame (before the input
// snapshot, so a line counts in the frame it plays).
//
//   # seconds  action
//   0.5  key tap escape        # down in one frame, up in the next
//   1.0  key down w
//   1.2  key up w
//   1.0  axis Horizontal 1     # held until changed
//   1.5  move Mouse\ X 4       # this frame's movement ("Mouse_X" works too)
//   2.0  click Canvas/Menu/Play   # a tap at the centre of that object's rectangle
//   2.5  call GameMaster SetLevel 3   # an operation of a component there, called directly
//   2.6  set RewardManager RewardType 6   # a component field, the value as in scene files
//   3.0  finger 1 down 200 300    # finger 1 lands at screen pixel (200, 300)
//   3.1  finger 1 move 260 300
//   3.5  finger 1 up              # lifts where it is ("finger 1 up 260 310" moves first)
//   4.0  mouse down 640 360       # the mouse's left button goes down there
//   4.1  mouse move 700 360
//   4.2  mouse up                 # (or "mouse up X Y")
//   9.0  quit
//
// Keys are single characters, numbers, or the names escape (back), space,
// return, tab, backspace, shift, control, mouse0, mouse1, mouse2. Times are
// seconds from 0 to 86400 (a day); axis values are finite numbers; a call's
// argument out of its operation's range is warned about and not passed.
//
// The viewer of the simulated ads (each logs a warning when there is nothing to act on):
//   3.0  ad close                 # the close button of the full-screen ad up now
//   3.0  ad skip                  # the skip button of a video up now (earns nothing)
//   3.0  ad click banner          # taps the first banner on screen
//   3.0  ad click banner ID       # taps the banner of that ad unit
//   3.0  ad click interstitial    # taps the interstitial up now (leaves the application)
//   3.5  ad return                # comes back from the page a banner tap opened
// While an ad holds the game, the other lines act at their times too; the
// game sees only what is still held (keys, axes) once it runs again.
//
// Screen pixels count from the bottom left of the screen (1280 x 720 unless
// the program was given another size). A `click` is a finger that lands and
// lifts within one frame at the centre of the object's rectangle, so it goes
// through the UI step as a player's tap would: a covered, inactive or
// non-interactable button does nothing (the log says what the tap landed on
// instead); `call OBJECT Click` clicks a button whatever covers it. Fingers
// are numbered by the script (any whole number from 0); each gets a pointer
// of its own in Input while it is down, and lines at the same time play in
// their order, so a down and an up at one time make a tap within one frame.
// The mouse is pointer 0 and presses the mouse0 key as well.
//
// Gestures as finger lines. A move line puts the finger there within one
// frame, so a slide that the game should see over several frames is several
// move lines; a hold is a down and a later up.
//   5.0  finger 1 down 1150 150   # a tap
//   5.0  finger 1 up
//   6.0  finger 2 down 900 450    # a swipe over three frames
//   6.05 finger 2 move 850 450
//   6.1  finger 2 move 800 450
//   6.15 finger 2 up
//   7.0  finger 1 down 800 450    # a pinch: two fingers land, spread, lift
//   7.0  finger 2 down 1000 450
//   7.05 finger 1 move 780 450
//   7.05 finger 2 move 1020 450
//   7.1  finger 1 up
//   7.1  finger 2 up
//   8.0  finger 3 down 200 200    # a drag released somewhere else
//   8.1  finger 3 move 900 200
//   8.2  finger 3 up 950 200

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace vantor {

class InputScript : public EngineSystem {
 public:
  // Before the snapshot, so a line's input counts in the frame it plays.
  static constexpr SystemPlace kPlace{SystemStep::Input, 10, "input script"};
  struct Event {
    double time = 0;
    std::string action;
    std::vector<std::string> args;
    int line = 0;
  };

  explicit InputScript(Engine& engine);

  /// Parses a script; false and `error` ("FILE:LINE: reason") on a bad line. Nothing is kept then.
  bool load(const std::string& text, const std::string& fileName, std::string& error);
  bool loadFile(const std::filesystem::path& file, std::string& error);
  bool finished() const { return next_ >= events_.size() && pendingUps_.empty(); }
  /// Time of the last line, 0 for an empty script.
  double lastTime() const { return events_.empty() ? 0.0 : events_.back().time; }

  /// Plays the lines that are due by this frame's real time.
  void run() override;

 private:
  void apply(const Event& e);
  void setField(const Event& e);
  void applyAdLine(const Event& e);
  void pointerLine(const Event& e);
  void warn(const Event& e, const std::string& why);
  void click(const Event& e);
  Engine& engine_;
  std::vector<Event> events_;
  std::size_t next_ = 0;
  std::vector<int> pendingUps_;
  std::map<int, int> fingers_;  // the script's finger number: its pointer id in Input
};

/// A key name or code as scripts write it; -1 when unknown.
int parseKeyName(const std::string& name);

}  // namespace vantor
