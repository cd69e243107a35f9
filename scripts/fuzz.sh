#!/usr/bin/env bash
# Builds one fuzz entry point (fuzz/fuzz_NAME.cpp) with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in build/fuzz
# (scripts/fuzz_build.sh), and runs it
# for SECONDS on a copy of its seed corpus (the committed seeds stay as they
# are; new inputs collect in build/fuzz/corpus/NAME, crashes in
# build/fuzz/artifacts/NAME). Further arguments go to libFuzzer: libFuzzer
# tries no input longer than 4096 bytes or the largest seed, so
# -max_len=N reaches longer ones. At the end it says how many inputs a second
# the entry point ran and its slowest input (libFuzzer counts that in whole
# seconds).
#   scripts/fuzz.sh [-j N] NAME SECONDS [libFuzzer options]
#   scripts/fuzz.sh krlib 60
#   scripts/fuzz.sh -j 3 model_table 60 -timeout=5
#   scripts/fuzz.sh campaign_file 60 -max_len=65536
# -j N, before NAME: compile jobs at once (default: the cores); libFuzzer's
# own options (-jobs=N among them) come after SECONDS.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/needs.sh"
jobs=$(nproc)
case ${1:-} in
  -j) needs -j "a number of jobs" N $#; jobs=$2; shift 2 ;;
  -j[0-9]*) jobs=${1#-j}; shift ;;
esac
if (($# < 2)); then
  echo "usage: $0 [-j N] NAME SECONDS [libFuzzer options]   (NAME of fuzz/fuzz_NAME.cpp)" >&2
  exit 2
fi
name=$1
seconds=$2
shift 2
[[ -f "$top/fuzz/fuzz_$name.cpp" ]] || { echo "no fuzz/fuzz_$name.cpp" >&2; exit 2; }
"$top/scripts/setup.sh"
build="$top/build/fuzz"
"$top/scripts/fuzz_build.sh" -j "$jobs" "$build" "$name"

corpus="$build/corpus/$name"
artifacts="$build/artifacts/$name"
mkdir -p "$corpus" "$artifacts"
cp -n "$top/fuzz/corpus/$name/"* "$corpus/" 2>/dev/null || true
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
log="$build/fuzz_$name.log"
set +e
"$build/fuzz/fuzz_$name-libfuzzer" -max_total_time="$seconds" -artifact_prefix="$artifacts/" -print_final_stats=1 \
  "$@" "$corpus" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
fuzz_stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -n 1; }
# libFuzzer gives the slowest input's time in whole seconds only.
slowest=$(fuzz_stat slowest_unit_time_sec)
if [[ "$slowest" == 0 ]]; then
  slowest="under 1 s"
else
  slowest="$slowest s (whole seconds)"
fi
echo "fuzz_$name: $(fuzz_stat average_exec_per_sec) executions a second, $(fuzz_stat number_of_executed_units) in all," \
  "slowest input $slowest, exit status $status"
exit "$status"
