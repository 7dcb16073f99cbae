# Third-party packages, all from Debian. Each one is wrapped in an IMPORTED
# target so its headers count as system headers and stay out of -Werror.
if(EMSCRIPTEN)
  # The browser build compiles its libraries from source (VantorWebDeps.cmake).
  include(VantorWebDeps)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
find_package(CLI11 2.1 REQUIRED CONFIG)  # header-only; only src/platform/cli includes it

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
if(NOT TARGET Recast::Recast)
  add_library(Recast::Recast UNKNOWN IMPORTED)
  set_target_properties(Recast::Recast PROPERTIES IMPORTED_LOCATION ${RECAST_LIB}
    INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
  add_library(Recast::Detour UNKNOWN IMPORTED)
  set_target_properties(Recast::Detour PROPERTIES IMPORTED_LOCATION ${DETOUR_LIB}
    INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endif()
pkg_check_modules(BULLET_PC REQUIRED IMPORTED_TARGET bullet)

if(VANTOR_BUILD_TESTS)
  find_package(GTest REQUIRED CONFIG)
  include(GoogleTest)
endif()
if(VANTOR_BUILD_BENCH)
  find_package(benchmark REQUIRED CONFIG)
endif()

# Desktop front-end only, so a headless build can never pick up a window system.
if(VANTOR_BUILD_DESKTOP)
  find_package(SDL2 REQUIRED CONFIG)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
endif()
