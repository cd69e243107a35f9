#!/usr/bin/env bash
# Checks the layering, then builds and runs every test headless twice: under
# AddressSanitizer and UndefinedBehaviorSanitizer (build/test), and in the
# optimised build (build/test-opt), whose ordinary allocator hands freed
# memory straight back and so shows what the sanitizers' quarantine hides.
#   scripts/test.sh [-j N] [ctest options...]
# -j N: jobs of both builds and of the test runs (default: the cores); the
# other options go to ctest (for example -R audio).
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

# flavour BUILD-DIR NAME CMAKE-OPTIONS...
flavour() {
  local build=$1 name=$2
  shift 2
  cmake -S "$top" -B "$build" -G Ninja -DZUVERIDE_BENCH=OFF "$@" >/dev/null
  stage "build ($name):" cmake --build "$build" -j "$jobs"
  stage "tests ($name):" ctest --test-dir "$build" --output-on-failure -j "$jobs" "${ctest_args[@]}"
}

# The optimised build puts each library and test program in one unity batch:
# a name defined twice at file scope in one of them fails here at once,
# whichever batches the sanitizer build happens to form. Its debug information
# is line tables only (-g1), all the crash report needs, at little cost to -O2.
flavour "$top/build/test" sanitizers -DCMAKE_BUILD_TYPE=Debug -DZUVERIDE_SANITIZE=ON
flavour "$top/build/test-opt" optimised -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUVERIDE_SANITIZE=OFF \
  -DZUVERIDE_UNITY_BATCH=0 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
printf '%s\n' "${times[@]}"
