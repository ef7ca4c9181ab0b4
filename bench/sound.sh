#!/usr/bin/env bash
# The sound kit's figures: the loudness of songs, clips and words as mixed, OPL emulators compared,
# the CPU share of mixing a minute of a song with clips, and the delay from starting a clip to its
# first sample. Compiles bench/SoundBench.cpp against the build's program library. BUILD_DIR
# defaults to build.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
library="$build_dir/libnumora_core.a"
[ -f "$library" ] || { echo "no $library: build first"; exit 1; }
binary="$build_dir/bench/sound-bench"
mkdir -p "$build_dir/bench"
if [ ! -x "$binary" ] || [ bench/SoundBench.cpp -nt "$binary" ] || [ "$library" -nt "$binary" ]; then
  g++ -std=c++20 -O2 -Isrc -Itests -Itools/mkdata bench/SoundBench.cpp "$library" $(pkg-config --cflags --libs adplug zlib) -pthread \
    -o "$binary"
fi
"$binary" "$build_dir/data"
