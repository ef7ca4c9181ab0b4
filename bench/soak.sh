#!/usr/bin/env bash
# Long runs on the simulator: 24 virtual hours of the attract loop, and one virtual hour of monkey
# play (the menu picks each area in turn) over several seeds. For each run: wall time, peak memory
# (largest resident set) and the scenes seen in its event log (all of them, and the kinds).
#   bench/soak.sh [SEEDS]      (default: 1 2 3 4)
set -euo pipefail
source "$(dirname "$0")/common.bash"
[ -x "$build/numora-sim" ] || { echo "   build first: ./play or ./test"; exit 1; }
seeds=${1:-1 2 3 4}
data=$(bench_data_dir)
trap 'rm -rf "$data"' EXIT
printf 'Pat\r\n' > "$data/QIL.NAM"  # a name, so that nobody is asked for one

# The title, then each area of the menu in turn, the portraits' centres, for as long as the hour lasts.
{
  echo "wait title"
  echo "+100 key a"
  for round in $(seq 200); do
    for portrait in "160 40" "265 40" "55 110" "160 110" "265 110"; do
      echo "wait menu"
      echo "+300 click $portrait"
    done
  done
} > "$data/menu.script"

run() {  # a label, then the simulator's arguments
  local label=$1
  shift
  rm -f "$data/events.log"
  /usr/bin/time -f "%e %M" -o "$data/time.txt" \
    "$build/numora-sim" --dir "$data" --log "$data/events.log" "$@" > /dev/null 2>&1 || true
  read -r wall peak < <(tail -n 1 "$data/time.txt")
  local scenes kinds
  scenes=$(awk '$2 == "scene"' "$data/events.log" | wc -l)
  kinds=$(awk '$2 == "scene" {print $3}' "$data/events.log" | sort | uniq -c | awk '{printf "%s %s, ", $2, $1}')
  printf '   %-24s %8.1f s wall, %7d KB peak, %6d scenes: %s\n' "$label" "$wall" "$peak" "$scenes" "${kinds%, }"
}

run "attract loop, 24 h" --until 86400000 X
for seed in $seeds; do
  run "monkey, 1 h, seed $seed" --until 3600000 --autoplay monkey --seed "$seed" --script "$data/menu.script" X
done
