#pragma once
// A touch-only script on the first level of "Jungle_Scene", reached from the
// start-up scene by taps through the menus as a player gets there: the
// weapon switch, a walk on the stick, a swipe, the view button into third
// person, a pinch, an orbit while the view button is held, a tap back to
// first person, and the fire button held while the thumb slides on it.
// Played in-process (where each step's effect is checked) and by the program
// itself through --script.

#include <cstdio>
#include <string>

namespace vantor::test {

/// When the script's touches begin: the mission has loaded and shows.
inline constexpr double kMissionTouchStart = 5.0;

/// The script for a screen `width` pixels wide (720 high): the buttons
/// anchored to the right edge move with it, the stick and look areas scale.
inline std::string missionTouchScript(int width) {
  const int r = width - 1280;  // how far the right-anchored buttons move
  char text[2048];
  std::snprintf(text, sizeof text, R"(
0.5 click Canvas/MainMenu/Play
1.0 click Canvas/Modes/Base1/Deploy
1.5 click Canvas/Levels/Base1Panel/Level01/Button
# SWITCH: from the knife a new player starts with to the pistol.
5.0 finger 1 down %d 440
5.0 finger 1 up
# A second's walk on the stick.
5.5 finger 1 down 200 200
5.5 finger 1 move 200 300
6.5 finger 1 up
# A swipe of 100 pixels to the left on the look area.
7.0 finger 2 down 900 450
7.05 finger 2 move 850 450
7.1 finger 2 move 800 450
7.15 finger 2 up
# VIEW: third person.
7.5 finger 1 down %d 592
7.5 finger 1 up
# A pinch of 40 pixels zooms in.
8.5 finger 1 down 720 450
8.5 finger 2 down 900 450
8.55 finger 1 move 700 450
8.55 finger 2 move 920 450
8.6 finger 1 up
8.6 finger 2 up
# VIEW held while a swipe of 150 pixels orbits the camera round the player.
9.0 finger 1 down %d 592
9.5 finger 2 down 800 450
9.55 finger 2 move 950 450
9.6 finger 2 up
10.0 finger 1 up
# VIEW tapped: back to first person.
10.5 finger 1 down %d 592
10.5 finger 1 up
# FIRE held, the thumb sliding 50 pixels right on it.
12.0 finger 3 down %d 150
13.0 finger 3 move %d 150
14.0 finger 3 up
)",
                1210 + r, 1220 + r, 1220 + r, 1220 + r, 1150 + r, 1200 + r);
  return text;
}

}  // namespace vantor::test
