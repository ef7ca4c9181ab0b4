#!/usr/bin/env bash
# CPU used by `numora` in a window on Xvfb while it waits in a poll loop (the title text screen) for
# 20 s of wall time, as user + system time over wall time; next to a build whose polls spin.
set -euo pipefail
source "$(dirname "$0")/common.bash"
command -v Xvfb > /dev/null || { echo "   Xvfb is not installed (apt-get install xvfb)"; exit 0; }
[ -x "$build/numora" ] || { echo "   build first: ./play or ./test"; exit 1; }

busy="$root/build-bench-busy"
cmake -S "$root" -B "$busy" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMORA_BUSY_POLL=ON > /dev/null
cmake --build "$busy" --target numora > "$busy/build.log" 2>&1 || { echo "   cannot build the spinning variant: see $busy/build.log"; exit 1; }

display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1280x1024x24 > /dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2> /dev/null; rm -rf "$data"' EXIT
sleep 1
data=$(bench_data_dir)

share() {  # share of one core used by the command over 20 s of wall time
  local binary=$1
  (cd "$data" && DISPLAY=$display SDL_AUDIODRIVER=dummy /usr/bin/env time -f "%U %S %e" \
     timeout -s INT 20 "$binary" > /dev/null 2> "$data/time.txt") || true
  tail -n 1 "$data/time.txt" | awk '{ printf "%.1f%%", 100 * ($1 + $2) / $3 }'
}
echo "   numora waiting in a poll loop: $(share "$build/numora") of one core (target: at most 3%)"
echo "   the same loop spinning:        $(share "$busy/numora") of one core"
