#!/usr/bin/env bash
# Builds the fuzz entry point fuzz/fuzz_NAME.cpp in BUILD with clang,
# libFuzzer's instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer:
# BUILD/fuzz/fuzz_NAME replays the inputs it is given (the replay driver), and
# BUILD/fuzz/fuzz_NAME-libfuzzer is the same objects linked with libFuzzer's
# driver. Every entry point links every library of src/, so one entry point's
# build compiles them all. Further TARGETs are built with it, in the same
# configuration. It ends saying how long it took.
#   scripts/fuzz_build.sh [-j N] BUILD NAME [TARGET...]
# scripts/fuzz.sh builds so before it fuzzes, and scripts/test.sh so that a
# line clang refuses fails the tests as surely as one g++ refuses: one
# configuration for both, so what the tests compile is what fuzz.sh compiles.
# It installs nothing: both run scripts/setup.sh first, which installs clang
# and its sanitizer and libFuzzer runtimes (scripts/packages.txt).
# -j N: compile jobs at once (default: the cores).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/needs.sh"
jobs=$(nproc)
case ${1:-} in
  -j) needs -j "a number of jobs" N $#; jobs=$2; shift 2 ;;
  -j*) jobs=${1#-j}; shift ;;
esac
if (($# < 2)); then
  echo "usage: $0 [-j N] BUILD NAME [TARGET...]   (NAME of fuzz/fuzz_NAME.cpp)" >&2
  exit 2
fi
build=$1
name=$2
shift 2
[[ -f "$top/fuzz/fuzz_$name.cpp" ]] || { echo "no fuzz/fuzz_$name.cpp" >&2; exit 2; }

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZUVERIDE_SANITIZE=OFF -DZUVERIDE_BENCH=OFF -DZUVERIDE_TESTS=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
# The replay build of the entry point compiles it and every library it needs.
cmake --build "$build" --target "fuzz_$name" "$@" --parallel "$jobs"

# Link the same objects again with libFuzzer's driver in place of the replay driver.
link=$(cd "$build" && ninja -t commands "fuzz/fuzz_$name" | tail -n 1)
link=${link//fuzz\/CMakeFiles\/zv_fuzz_replay.dir\/replay_main.cpp.o/}
link=${link/ -o fuzz\/fuzz_$name / -fsanitize=fuzzer -o fuzz\/fuzz_$name-libfuzzer }
(cd "$build" && eval "$link")
echo "fuzz_$name built with $(clang++ --version | head -n 1) in $SECONDS s"
