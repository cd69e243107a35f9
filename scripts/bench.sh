#!/usr/bin/env bash
# Builds the optimised benchmarks and runs them (or the ones named).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
names=("$@")
if ((${#names[@]} == 0)); then
  for b in "$build"/bench/bench_*; do names+=("$(basename "$b")"); done
fi
for n in "${names[@]}"; do "$build/bench/$n"; done
