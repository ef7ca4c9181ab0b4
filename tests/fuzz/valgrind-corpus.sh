#!/usr/bin/env bash
# Runs a fuzz target's corpus under valgrind, on a build without the sanitizers (default: build), for
# the code the sanitizers do not see: AdPlug's CMF player behind SongFuzzer, above all.
#   tests/fuzz/valgrind-corpus.sh [FUZZER [CORPUS_DIR...]]   (default: SongFuzzer and its corpus and seeds)
set -euo pipefail
cd "$(dirname "$0")/../.."
fuzzer=${1:-SongFuzzer}
shift || true
corpora=("$@")
[ ${#corpora[@]} -gt 0 ] || corpora=("build-fuzz/corpus/$fuzzer" "tests/fuzz/seeds/$fuzzer")
build_dir="${BUILD_DIR:-build}"
library="$build_dir/libnumora_core.a"
[ -f "$library" ] || { echo "no $library: build first"; exit 1; }
command -v valgrind > /dev/null || { echo "valgrind is not installed (apt-get install valgrind)"; exit 1; }
binary="$build_dir/fuzz-replay/$fuzzer"
mkdir -p "$build_dir/fuzz-replay"
g++ -std=c++20 -O1 -g -Isrc "tests/fuzz/$fuzzer.cpp" tests/fuzz/ReplayMain.cpp "$library" \
  $(pkg-config --cflags --libs adplug) -pthread -o "$binary"
inputs=()
for corpus in "${corpora[@]}"; do
  [ -d "$corpus" ] && while IFS= read -r -d '' file; do inputs+=("$file"); done < <(find "$corpus" -type f -print0)
done
echo "$fuzzer: ${#inputs[@]} inputs under valgrind"
# Wide red zones, so that a read far past a block (an instrument number of 255 in a table of 128)
# lands in one instead of in the next block.
printf '%s\0' "${inputs[@]}" | xargs -0 -n 500 valgrind -q --redzone-size=4096 --error-exitcode=1 "$binary"
