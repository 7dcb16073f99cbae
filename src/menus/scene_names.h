#pragma once
// The scenes the screens load by name.

#include <array>

namespace vantor {

inline constexpr const char* kMenuScene = "MainMenu";
/// The mission scene of each base, 1 to 3.
inline constexpr std::array<const char*, 3> kBaseScenes = {"Jungle_Scene", "DeeperDownFPS", "Test_Dungeon"};

}  // namespace vantor
