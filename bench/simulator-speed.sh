#!/usr/bin/env bash
# Wall time for the simulator to run 10 minutes of virtual time of a poll loop (the title text
# screen waiting for a key). Target: under 1 s.
set -euo pipefail
source "$(dirname "$0")/common.bash"
[ -x "$build/numora-sim" ] || { echo "   build first: ./play or ./test"; exit 1; }
data=$(bench_data_dir)
trap 'rm -rf "$data"' EXIT
start=$(date +%s.%N)
"$build/numora-sim" --dir "$data" --until 600000 > /dev/null 2>&1 || true
end=$(date +%s.%N)
echo "   600,000 virtual ms of polling took $(echo "$end - $start" | bc -l | xargs printf '%.3f') s of wall time (target: under 1 s)"
