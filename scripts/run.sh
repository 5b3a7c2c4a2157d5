#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCADENCE_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target cadence
exec build/release/app/cadence "$@"
