# Shared compile settings and helpers for our own targets.
add_library(vantor_options INTERFACE)
target_compile_options(vantor_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor)
# a * b + c is two roundings on every build: no compiler may fuse it where the
# target has fused multiply-add, or the same game would differ in the last bit.
target_compile_options(vantor_options INTERFACE -ffp-contract=off)
# GCC 12 reports -Wrestrict inside libstdc++'s string concatenation at -O2 and
# above (a known false positive of that compiler), so it is off there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vantor_options INTERFACE -Wno-restrict)
endif()
if(VANTOR_WERROR)
  target_compile_options(vantor_options INTERFACE -Werror)
endif()
if(VANTOR_SANITIZE)
  # float-cast-overflow is not part of "undefined": a huge number converted to
  # an int is undefined behaviour all the same (GCC and clang both check it).
  target_compile_options(vantor_options INTERFACE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer)
  target_link_options(vantor_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(VANTOR_FUZZ)
  # Our code carries the fuzzers' coverage and the sanitizers, and stops at
  # the first undefined behaviour; the fuzz targets link libFuzzer's main.
  target_compile_options(vantor_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(vantor_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(VANTOR_TSAN)
  target_compile_options(vantor_options INTERFACE -fsanitize=thread)
  target_link_options(vantor_options INTERFACE -fsanitize=thread)
endif()

# vantor_library(NAME SOURCES ... DEPS ...): a static library of ours whose
# public include root is src/ (so headers are included as "platform/engine/x.h").
function(vantor_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE vantor_options ${A_PRIVATE_DEPS})
endfunction()

# vantor_test(NAME SOURCES ... LIBS ...): one GoogleTest program, registered with ctest.
function(vantor_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS} vantor_test_support GTest::gtest_main GTest::gmock vantor_options)
  target_compile_definitions(${name} PRIVATE
    VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VANTOR_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
  if(EMSCRIPTEN)
    # Under node, on the real file system as the native program has it.
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES TIMEOUT 300)
endfunction()

# vantor_bench(NAME SOURCES ... LIBS ...): one Google Benchmark program in build/bench/.
function(vantor_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark_main vantor_options)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  target_compile_definitions(${name} PRIVATE VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(EMSCRIPTEN)
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
  endif()
endfunction()

# Adds every immediate subfolder of the current source folder that has a CMakeLists.txt.
function(vantor_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
