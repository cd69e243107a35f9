#!/usr/bin/env bash
# Builds the optimised program and runs it; arguments go to the program
# (for example --data DIR to name the folder of the original files).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build/release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZUVERIDE_TESTS=OFF -DZUVERIDE_BENCH=OFF >/dev/null
cmake --build "$build" --target zuveride
exec "$build/src/zuveride" "$@"
