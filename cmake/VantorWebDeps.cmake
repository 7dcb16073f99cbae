# The browser build (emcmake, Debian's emscripten): no Debian library can be
# linked into WebAssembly, so each one is compiled here from its source.
#   Recast/Detour: the exact commit Debian's librecast-dev is made from, so the
#     browser finds the same paths; FETCHCONTENT_SOURCE_DIR_RECASTNAVIGATION
#     points at an unmodified copy where there is no network.
#   Bullet: Debian's source package (scripts/install-deps.sh --web fetches it
#     into VANTOR_BULLET_SOURCE_DIR); only the two libraries the game links.
#   SDL2 (the page: its canvas, WebGL 2 context, input, gamepads, Web Audio):
#     Debian's source package, fetched as Bullet's is.
#   stb: Debian's headers, with the implementations compiled here.
#   nlohmann/json, CLI11, glm and GoogleTest: Debian's headers and sources.
include(FetchContent)

# Where the standard library falls short (<coroutine>, std::bit_cast,
# floating-point <charconv>): small headers found before its own.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/compat/web)
add_compile_options(-Wno-deprecated-experimental-coroutine -fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# One thread: the simulated ad SDK answers on the main thread instead.
add_compile_definitions(VANTOR_NO_THREADS=1)
add_library(Threads::Threads INTERFACE IMPORTED)

# Header-only libraries (nlohmann/json, CLI11, glm): Debian's headers alone,
# reached through a folder of links of their own so the host's other headers
# stay out of the WebAssembly build.
set(VANTOR_WEB_INCLUDE ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${VANTOR_WEB_INCLUDE})
foreach(entry "nlohmann;nlohmann_json::nlohmann_json" "CLI;CLI11::CLI11" "glm;glm::glm")
  list(GET entry 0 folder)
  list(GET entry 1 target)
  if(NOT EXISTS ${VANTOR_WEB_INCLUDE}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${VANTOR_WEB_INCLUDE}/${folder} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${VANTOR_WEB_INCLUDE})
endforeach()

FetchContent_Declare(recastnavigation
  GIT_REPOSITORY https://github.com/recastnavigation/recastnavigation.git
  GIT_TAG e75adf86f91eb3082220085e42dda62679f9a3ea)
FetchContent_GetProperties(recastnavigation)
if(NOT recastnavigation_POPULATED)
  FetchContent_Populate(recastnavigation)
endif()
# Recast and Detour sort with ties: a stable qsort, as glibc's is, so both
# builds make the same navigation meshes (the C library's qsort is not used).
add_library(vantor_stable_qsort STATIC ${PROJECT_SOURCE_DIR}/src/platform/compat/web/stable_qsort.cpp)
foreach(part Recast Detour)
  file(GLOB sources CONFIGURE_DEPENDS ${recastnavigation_SOURCE_DIR}/${part}/Source/*.cpp)
  add_library(vantor_third_${part} STATIC ${sources})
  target_include_directories(vantor_third_${part} SYSTEM PUBLIC ${recastnavigation_SOURCE_DIR}/${part}/Include)
  target_compile_options(vantor_third_${part} PRIVATE -w)
  target_link_libraries(vantor_third_${part} PUBLIC vantor_stable_qsort)
  add_library(Recast::${part} ALIAS vantor_third_${part})
endforeach()

set(VANTOR_BULLET_SOURCE_DIR ${CMAKE_BINARY_DIR}/third_party/bullet CACHE PATH
  "Bullet's source (Debian's source package, unpacked)")
if(NOT EXISTS ${VANTOR_BULLET_SOURCE_DIR}/src/btBulletCollisionCommon.h)
  message(FATAL_ERROR "No Bullet source in ${VANTOR_BULLET_SOURCE_DIR}: run scripts/install-deps.sh --web")
endif()
file(GLOB linear_math CONFIGURE_DEPENDS ${VANTOR_BULLET_SOURCE_DIR}/src/LinearMath/*.cpp)
file(GLOB_RECURSE collision CONFIGURE_DEPENDS ${VANTOR_BULLET_SOURCE_DIR}/src/BulletCollision/*.cpp)
add_library(vantor_third_LinearMath STATIC ${linear_math})
add_library(vantor_third_BulletCollision STATIC ${collision})
foreach(lib LinearMath BulletCollision)
  target_include_directories(vantor_third_${lib} SYSTEM PUBLIC ${VANTOR_BULLET_SOURCE_DIR}/src)
  target_compile_options(vantor_third_${lib} PRIVATE -w)
endforeach()
target_link_libraries(vantor_third_BulletCollision PUBLIC vantor_third_LinearMath)
add_library(PkgConfig::BULLET_PC INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET_PC PROPERTIES INTERFACE_LINK_LIBRARIES vantor_third_BulletCollision)

if(VANTOR_BUILD_DESKTOP)
  enable_language(C)
  set(VANTOR_SDL_SOURCE_DIR ${CMAKE_BINARY_DIR}/third_party/sdl2 CACHE PATH
    "SDL2's source (Debian's source package, unpacked)")
  if(NOT EXISTS ${VANTOR_SDL_SOURCE_DIR}/include/SDL.h)
    message(FATAL_ERROR "No SDL2 source in ${VANTOR_SDL_SOURCE_DIR}: run scripts/install-deps.sh --web")
  endif()
  set(SDL_SHARED OFF CACHE BOOL "" FORCE)
  set(SDL_STATIC ON CACHE BOOL "" FORCE)
  set(SDL_TEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VANTOR_SDL_SOURCE_DIR} ${CMAKE_BINARY_DIR}/sdl2 EXCLUDE_FROM_ALL)
  target_compile_options(SDL2-static PRIVATE -w)
  if(NOT TARGET SDL2::SDL2)
    add_library(SDL2::SDL2 ALIAS SDL2-static)
  endif()
  # The GL loader's header is one of the compatibility headers (WebGL 2).
  add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
  set(VANTOR_STB_INCLUDE ${CMAKE_BINARY_DIR}/host-headers-stb)
  if(NOT EXISTS ${VANTOR_STB_INCLUDE})
    file(CREATE_LINK /usr/include/stb ${VANTOR_STB_INCLUDE} SYMBOLIC)
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/stb_implementations.c
    "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
    "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n")
  add_library(vantor_third_stb STATIC ${CMAKE_BINARY_DIR}/stb_implementations.c)
  target_include_directories(vantor_third_stb SYSTEM PUBLIC ${VANTOR_STB_INCLUDE})
  target_compile_options(vantor_third_stb PRIVATE -w)
  add_library(PkgConfig::STB INTERFACE IMPORTED)
  set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_LINK_LIBRARIES vantor_third_stb)
endif()

if(VANTOR_BUILD_BENCH)
  # Google Benchmark from Debian's source package, built only for bench_npc.
  set(VANTOR_BENCHMARK_SOURCE_DIR ${CMAKE_BINARY_DIR}/third_party/benchmark CACHE PATH
    "Google Benchmark's source (Debian's source package, unpacked)")
  if(EXISTS ${VANTOR_BENCHMARK_SOURCE_DIR}/CMakeLists.txt)
    set(BENCHMARK_ENABLE_TESTING OFF CACHE BOOL "" FORCE)
    set(BENCHMARK_ENABLE_GTEST_TESTS OFF CACHE BOOL "" FORCE)
    set(BENCHMARK_ENABLE_WERROR OFF CACHE BOOL "" FORCE)
    set(BENCHMARK_ENABLE_INSTALL OFF CACHE BOOL "" FORCE)
    set(GIT_VERSION 0.0.0 CACHE STRING "" FORCE)  # Debian's copy asks git for none
    add_subdirectory(${VANTOR_BENCHMARK_SOURCE_DIR} ${CMAKE_BINARY_DIR}/benchmark EXCLUDE_FROM_ALL)
  else()
    set(VANTOR_BUILD_BENCH OFF)
  endif()
endif()

if(VANTOR_BUILD_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  include(GoogleTest)
endif()
