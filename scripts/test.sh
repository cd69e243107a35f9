#!/usr/bin/env bash
# Builds the test flavour (AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs every test headless.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build/test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZUVERIDE_SANITIZE=ON -DZUVERIDE_BENCH=OFF >/dev/null
cmake --build "$build"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
