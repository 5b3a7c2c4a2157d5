#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz and runs the scene-loader fuzzer for
# N seconds (default 60) from the seeds in fuzz/corpus. Fails on a crash, a sanitizer report or
# a broken save/load round trip.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${JOBS:-$(nproc)}

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCADENCE_FUZZ=ON -DCADENCE_TESTS=OFF -DCADENCE_BENCH=OFF \
  -DCADENCE_ONLY="platform/core;platform/content" >/dev/null
cmake --build build/fuzz --target fuzz_scene_loader -j "$jobs"

# New inputs go to a work folder; the committed seeds stay as they are.
work=build/fuzz/corpus/scene_loader
mkdir -p "$work"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  build/fuzz/fuzz/fuzz_scene_loader -max_total_time="$seconds" -dict=fuzz/scene_loader.dict \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ "$work" fuzz/corpus/scene_loader
