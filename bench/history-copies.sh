#!/usr/bin/env bash
# Copies of the game on one folder ending visits at the same moment keep every visit in history.tsv:
#   simulators   30 pairs of simulators, each entering Waves and closing its window at once
#   windows      8 pairs of windows (each on an Xvfb display of its own), each in Waves, both sent
#                SIGTERM together, as a logout does
# Prints the visits kept of those ended (target: all; without the folder's lock about half went).
# WINDOWS=0 leaves the windows out.
set -euo pipefail
source "$(dirname "$0")/common.bash"
[ -x "$build/numora-sim" ] || { echo "   build first: ./play or ./test"; exit 1; }
work=$(mktemp -d)
cleanup=()
trap 'for pid in "${cleanup[@]}"; do kill "$pid" 2> /dev/null || true; done; rm -rf "$work"' EXIT

# A folder of the data files where a child named Lu has played before: no question is asked.
shared_folder() {
  local dir
  dir=$(bench_data_dir)
  printf 'Lu\r\n' > "$dir/QIL.NAM"
  echo "$dir"
}
visits() { [ -f "$1/history.tsv" ] && tail -n +2 "$1/history.tsv" | grep -c . || echo 0; }

printf '%s\n' 'wait title' '+100 key a' 'wait menu' '+100 click 160 40' 'wait instructions 1' '+200 key a' '+3000 close' > "$work/visit.txt"
kept=0
for trial in $(seq 30); do
  dir=$(shared_folder)
  for copy in 1 2; do
    "$build/numora-sim" --dir "$dir" --script "$work/visit.txt" --until 60000 -- X > /dev/null 2>&1 &
  done
  wait
  kept=$((kept + $(visits "$dir")))
  rm -rf "$dir"
done
echo "   simulators: $kept of 60 visits kept"

[ "${WINDOWS:-1}" = 1 ] || exit 0
for tool in Xvfb xdotool; do
  command -v $tool > /dev/null || { echo "   windows: $tool is not installed (scripts/setup installs it)"; exit 0; }
done
[ -x "$build/numora" ] || { echo "   build first: ./play or ./test"; exit 1; }
displays=()
for copy in 1 2; do
  display=":$((70 + copy * 10 + RANDOM % 9))"
  Xvfb "$display" -screen 0 1280x1024x24 > /dev/null 2>&1 &
  cleanup+=($!)
  displays+=("$display")
done
sleep 1
kept=0
for trial in $(seq 8); do
  dir=$(shared_folder)
  pids=()
  for display in "${displays[@]}"; do
    (cd "$dir" && DISPLAY=$display SDL_AUDIODRIVER=dummy exec "$build/numora" X > /dev/null 2>&1) &
    pids+=($!)
  done
  sleep 4
  for display in "${displays[@]}"; do DISPLAY=$display xdotool key a; done
  sleep 5
  # The Waves portrait, in the middle of the window (the window is centred on the display).
  for display in "${displays[@]}"; do DISPLAY=$display xdotool mousemove 640 $((512 - 360 + 40 * 720 / 200)) click 1; done
  sleep 8
  kill -TERM "${pids[@]}"
  wait "${pids[@]}" || true
  kept=$((kept + $(visits "$dir")))
  rm -rf "$dir"
done
echo "   windows: $kept of 16 visits kept"
