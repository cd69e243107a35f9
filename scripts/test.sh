#!/usr/bin/env bash
# Checks the layering, then builds and runs every test headless twice: in the
# optimised build (build/test-opt), whose ordinary allocator hands freed
# memory straight back and so shows what the sanitizers' quarantine hides,
# and under AddressSanitizer and UndefinedBehaviorSanitizer (build/test).
#   scripts/test.sh [-j N] [ctest options...]
# -j N: jobs of each build (the two run side by side) and half the entries a
# test run runs at once (default: the cores); the other options go to ctest
# (for example -R audio).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
ctest_args=()
source "$top/scripts/needs.sh"
while (($#)); do
  case $1 in
    -j) needs -j "a number of jobs" N $#; jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --jobs=*) jobs=${1#--jobs=}; shift ;;
    *) ctest_args+=("$1"); shift ;;
  esac
done

"$top/scripts/setup.sh"
"$top/scripts/check_layers.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

times=()
stage() {  # NAME COMMAND...
  local start=$SECONDS
  "${@:2}"
  times+=("$1 $((SECONDS - start)) s")
}

san="$top/build/test" opt="$top/build/test-opt"
cmake -S "$top" -B "$san" -G Ninja -DZUVERIDE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DZUVERIDE_SANITIZE=ON >/dev/null
# The optimised build puts each library and test program in one unity batch:
# a name defined twice at file scope in one of them fails here at once,
# whichever batches the sanitizer build happens to form. Its debug information
# is line tables only (-g1), all the crash report needs, at little cost to -O2.
cmake -S "$top" -B "$opt" -G Ninja -DZUVERIDE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUVERIDE_SANITIZE=OFF \
  -DZUVERIDE_UNITY_BATCH=0 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null

# The sanitizer build runs beside the optimised one at a lower priority: the
# optimised build ends on a few whole-program units that leave most cores
# idle, and its tests, which mostly wait on the real program's wall-clock
# keys, run while the sanitizer build uses what they leave. The sanitizer
# build's output goes to its log (build/test/build.log), shown if it fails.
mkdir -p "$san"
setsid nice -n 10 cmake --build "$san" -j "$jobs" >"$san/build.log" 2>&1 &
san_build=$!
trap 'kill -- -"$san_build" 2>/dev/null || true' EXIT
san_built() {
  if ! wait "$san_build"; then
    cat "$san/build.log"
    echo "build failed: $san (log: $san/build.log)"
    return 1
  fi
}

# Most entries spend their time waiting on the real program's wall-clock
# keys, not on a core: twice as many as the jobs run at once.
tests() {  # BUILD-DIR
  ctest --test-dir "$1" --output-on-failure -j "$((jobs * 2))" "${ctest_args[@]}"
}
stage "build (optimised):" cmake --build "$opt" -j "$jobs"
stage "tests (optimised):" tests "$opt"
stage "build (sanitizers, what was left):" san_built
stage "tests (sanitizers):" tests "$san"
printf '%s\n' "${times[@]}"
