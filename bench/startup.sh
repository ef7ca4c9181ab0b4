#!/usr/bin/env bash
# How soon `numora` shows something: from start to the window's appearance and to the first picture
# in it, in SDL's offscreen window (median of 5 runs), with no switch (the title text screen comes
# first) and with X (no text screens: the first picture is the title in graphics). Compiles
# bench/StartupBench.cpp against the build's libraries. BUILD_DIR defaults to build.
set -euo pipefail
source "$(dirname "$0")/common.bash"
build="$root/${BUILD_DIR:-build}"
[ -f "$build/libnumora_app.a" ] || { echo "   no $build/libnumora_app.a: build first"; exit 1; }
binary="$build/bench/startup-bench"
mkdir -p "$build/bench"
if [ ! -x "$binary" ] || [ "$root/bench/StartupBench.cpp" -nt "$binary" ] || [ "$build/libnumora_sdl.a" -nt "$binary" ] ||
   [ "$build/libnumora_core.a" -nt "$binary" ] || [ "$build/libnumora_app.a" -nt "$binary" ]; then
  g++ -std=c++20 -O2 -I"$root/src" "$root/bench/StartupBench.cpp" "$build/libnumora_app.a" "$build/libnumora_sdl.a" \
    "$build/libnumora_core.a" \
    $(pkg-config --cflags --libs sdl2 adplug zlib) -pthread -o "$binary"
fi
data=$(bench_data_dir)
trap 'rm -rf "$data"' EXIT
for switch in "" X; do
  runs=$(for run in 1 2 3 4 5; do
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$binary" "$data" $switch 2> /dev/null
  done | sort -n -k2)
  read -r window picture < <(sed -n 3p <<< "$runs")
  echo "   ${switch:-no switch}: the window after $window ms, the first picture after $picture ms (target: at once)"
done
