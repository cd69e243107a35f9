#!/usr/bin/env bash
# Builds the optimised program and runs it; arguments go to the program
# (for example --data DIR to name the folder of the original files).
#   scripts/run.sh [-h] [-j N] [--synthetic DIR] [program arguments...]
# -j N: jobs of the build (default: the cores). --synthetic DIR: builds the
# fixture tool zv_make_game_folder too, writes a synthetic Game folder (no
# game content) into DIR when DIR is new or empty, and starts the program on
# it. A folder the tool wrote before is started as it is, with the games
# saved in it; any other folder is refused and left as it is, and the
# program is not started. The script's own options come first; the first
# other word begins the program's. -h or --help there prints the script's
# usage and nothing is set up or built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
synthetic=""
source "$top/scripts/needs.sh"
usage() {
  printf '%s\n' \
    "usage: scripts/run.sh [-j N] [--synthetic DIR] [program options...]" \
    "Sets up and builds the optimised program (build/release/src/zuveride), then starts it." \
    "  -j N             jobs of the build (default: the cores)" \
    "  --synthetic DIR  writes a synthetic Game folder (no game content) into DIR when DIR" \
    "                   is new or empty, and starts the program on it; a folder it wrote" \
    "                   before is started as it is, any other is refused" \
    "  --data DIR       the folder of your original MORV Team files (the program's option)" \
    "  -h, --help       this text; nothing is set up or built" \
    "The script's options come first; the first other word begins the program's" \
    "(scripts/run.sh -j 4 --data ~/MORV --enhanced). The program's own usage, once" \
    "built: build/release/src/zuveride --help."
}
while (($#)); do
  case $1 in
    -h|--help) usage; exit 0 ;;
    -j) needs -j "a number of jobs" N $#; jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --jobs=*) jobs=${1#--jobs=}; shift ;;
    --synthetic) needs --synthetic "a folder" DIR $#; synthetic=$2; shift 2 ;;
    *) break ;;
  esac
done

"$top/scripts/setup.sh"
build="$top/build/release"
targets=(zuveride)
[[ -n $synthetic ]] && targets+=(zv_make_game_folder)
# The tests are configured only so that the fixture tool is defined: the build
# makes the targets named and nothing else.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZUVERIDE_TESTS=ON -DZUVERIDE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
if [[ -n $synthetic ]]; then
  # The tool tells a folder it wrote before and leaves it alone; it refuses
  # (and so ends this script) a folder that is someone else's.
  "$build/tests/zv_make_game_folder" "$synthetic"
  set -- --data "$synthetic" "$@"
fi
exec "$build/src/zuveride" "$@"
