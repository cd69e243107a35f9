#!/usr/bin/env bash
# Checks the layering, then builds and runs every test headless twice: in the
# optimised build (build/test-opt), whose ordinary allocator hands freed
# memory straight back and so shows what the sanitizers' quarantine hides,
# and under AddressSanitizer and UndefinedBehaviorSanitizer (build/test).
# Beside them it builds one fuzz entry point with clang, as scripts/fuzz.sh
# does (build/test-fuzz), so the tests fail on what either compiler refuses.
#   scripts/test.sh [-j N] [ctest options...]
# -j N: jobs of each build (the three run side by side) and half the entries a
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
# Beside it, as cheaply, one fuzz entry point is built as scripts/fuzz.sh
# builds it, with clang: a line that only one of the two compilers refuses
# fails here, not in the next fuzz run. Any entry point compiles every library
# of src/; the palette's own file is the quickest to compile, and the real
# program's main.cpp, which no entry point compiles, is compiled with it.
fuzz="$top/build/test-fuzz"
mkdir -p "$fuzz"
setsid nice -n 10 "$top/scripts/fuzz_build.sh" -j "$jobs" "$fuzz" palette zuveride >"$fuzz/build.log" 2>&1 &
fuzz_build=$!
trap 'kill -- -"$san_build" -"$fuzz_build" 2>/dev/null || true' EXIT
built() {  # PID BUILD-DIR
  if ! wait "$1"; then
    cat "$2/build.log"
    echo "build failed: $2 (log: $2/build.log)"
    return 1
  fi
  # Its output is not shown: what would be, a warning, is shown now.
  if grep 'warning:' "$2/build.log"; then
    echo "warnings: $2 (log: $2/build.log)"
  fi
  return 0
}

# Most entries spend their time waiting on the real program's wall-clock
# keys, not on a core: twice as many as the jobs run at once.
tests() {  # BUILD-DIR
  ctest --test-dir "$1" --output-on-failure -j "$((jobs * 2))" "${ctest_args[@]}"
}
stage "build (optimised):" cmake --build "$opt" -j "$jobs"
stage "tests (optimised):" tests "$opt"
stage "build (sanitizers, what was left):" built "$san_build" "$san"
stage "build (clang, fuzz entry point, what was left):" built "$fuzz_build" "$fuzz"
stage "tests (sanitizers):" tests "$san"
# The clang build's own time, from its start beside the others.
times+=("build (clang, fuzz entry point, in all): $(tail -n 1 "$fuzz/build.log")")
printf '%s\n' "${times[@]}"
