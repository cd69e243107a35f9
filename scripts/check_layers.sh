#!/usr/bin/env bash
# Checks the layering of src/: a file includes headers of its own subsystem
# and of the subsystems below it, never of one above, and SDL only where the
# platform presents, reads input or plays sound. Prints every offending file
# and include, and fails when there is one. Tests, fixtures, fuzz entry points
# and benchmarks may include what they test and are not checked.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Subsystems, lowest first; each may include the ones before it.
layers=(platform audio render mission/world mission/behaviour campaign mission/loop front)

# The SDL-free core of the platform and what it must not include.
core_rooms=(src/platform/base/ src/platform/files/ src/platform/gfx/ src/platform/ticker. src/platform/rng.)
core_forbidden=(platform/video/ platform/input/ platform/commands/ platform/system.h platform/timer.h
  platform/entry_args.h)

# The only files that may include SDL.
sdl_files=(src/platform/video/ src/platform/input/ src/platform/commands/ src/platform/sdl_ptr.cpp src/platform/system.cpp
  src/platform/timer.cpp src/audio/audio_device.cpp src/main.cpp)

# Includes allowed in spite of the rules above: a file (or a folder ending in
# /) and the header it may include, one pair a line.
allowed=(
  "src/main.cpp front/game.h"
  # The behaviour services and records the mission world calls and holds.
  "src/mission/world/ mission/behaviour/services.h"
  "src/mission/world/ mission/behaviour/records.h"
  # The billboards and impact effects read units' records, declarations only.
  "src/render/ mission/world/records.h"
  # The campaign's declarations the mission world's campaign link uses.
  "src/mission/world/ campaign/campaign.h"
  # A mission start resets the campaign's statistics of the mission.
  "src/mission/behaviour/sim_init.cpp campaign/campaign.h"
  # The game-flow state the mission set-up reads (mode, mission, detail).
  "src/mission/world/campaign_link.cpp campaign/game_state.h"
)

# Sets `layer` to the index of the subsystem a path under src/ (or an
# include path) belongs to, the longest folder match; -1 for none.
layer_of() {
  local path=${1#src/} len=0 i l
  layer=-1
  for i in "${!layers[@]}"; do
    l=${layers[$i]}
    if [[ $path == "$l"/* && ${#l} -gt $len ]]; then
      layer=$i
      len=${#l}
    fi
  done
}

starts_with_any() {
  local s=$1 p
  shift
  for p in "$@"; do [[ $s == "$p"* ]] && return 0; done
  return 1
}

is_allowed() {
  local file=$1 header=$2 pair
  for pair in "${allowed[@]}"; do
    local from=${pair%% *} to=${pair#* }
    [[ $header == "$to" ]] || continue
    if [[ $from == */ ]]; then
      [[ $file == "$from"* ]] && return 0
    else
      [[ $file == "$from" ]] && return 0
    fi
  done
  return 1
}

failures=0
fail() {
  echo "check_layers: $1: $2" >&2
  failures=$((failures + 1))
}

while IFS= read -r file; do
  layer_of "$file"
  own=$layer
  # The program entry stands above the platform only by its allowed includes.
  [[ $file == src/main.cpp ]] && own=0
  if ((own < 0)); then
    fail "$file" "lies in no subsystem folder (${layers[*]})"
    continue
  fi
  dir=${file%/*}
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(SDL[^>]*)\> ]]; then
      header=${BASH_REMATCH[1]}
      if ! starts_with_any "$file" "${sdl_files[@]}" && ! is_allowed "$file" "$header"; then
        fail "$file" "includes <$header>, but SDL belongs to the platform's presentation, input and the audio device"
      fi
      continue
    fi
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    header=${BASH_REMATCH[1]}
    # A bare name is a header beside the file.
    [[ $header != */* && -f $dir/$header ]] && header=${dir#src/}/$header
    if [[ ! -f src/$header ]]; then
      fail "$file" "includes \"$header\", which is no header under src/"
      continue
    fi
    is_allowed "$file" "$header" && continue
    layer_of "src/$header"
    theirs=$layer
    if ((theirs > own)); then
      fail "$file" "includes \"$header\" of ${layers[$theirs]}, above ${layers[$own]}"
    elif starts_with_any "$file" "${core_rooms[@]}" && starts_with_any "$header" "${core_forbidden[@]}"; then
      fail "$file" "includes \"$header\", but the SDL-free platform core must not use the system object, video or input"
    fi
  done <"$file"
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

if ((failures)); then
  echo "check_layers: $failures include(s) break the layering" >&2
  exit 1
fi
echo "check_layers: every include of src/ keeps the layering"
