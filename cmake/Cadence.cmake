# Shared compile settings for every Cadence target.
add_library(cadence_options INTERFACE)
target_compile_options(cadence_options INTERFACE -Wall -Wextra -Wpedantic)
if(CADENCE_WERROR)
  target_compile_options(cadence_options INTERFACE -Werror)
endif()
if(CADENCE_SANITIZE)
  target_compile_options(cadence_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(cadence_options INTERFACE -fsanitize=address,undefined)
endif()
if(CADENCE_FUZZ)
  target_compile_options(cadence_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(cadence_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(cadence_options INTERFACE ${PROJECT_SOURCE_DIR})

# Programs run from this build tree find the shipped content through this file (the search is in
# platform/core/content_root.h); no program has a source path compiled in.
file(WRITE ${CMAKE_BINARY_DIR}/cadence-content-dir.txt "${PROJECT_SOURCE_DIR}/content\n")
# Tests, benchmarks and fuzzers read their fixtures from the source tree; they are never installed.
add_library(cadence_test_options INTERFACE)
target_compile_definitions(cadence_test_options INTERFACE CADENCE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# cadence_library(name SOURCES ... DEPS ...): one static library per folder.
function(cadence_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC cadence_options ${ARG_DEPS})
  cadence_note_layer(${name})
endfunction()

# cadence_test(name SOURCES ... DEPS ...): one GoogleTest program per folder, registered with CTest.
function(cadence_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE cadence_options cadence_test_options ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen")
endfunction()
