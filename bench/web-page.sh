#!/usr/bin/env bash
# The web page: the bytes a browser downloads (each file raw, and as the build's gzip and brotli copies
# that a server sends), then in one run of headless Chromium: the CPU that Chromium's processes use,
# 20 s each, 60 s for a Penguins problem and the baseline page (in all, and by kind of process, so that
# the page's share can be told from the browser's own work beside it), with a baseline page of our own
# (a still 640x480 canvas and a looped noise buffer through Web Audio) before the game's page opens;
# the time from the start of the page's load on loopback to the title; while the main menu waits with
# its song and through a Penguins problem, first as a new browser's (each song synthesised as it
# plays), then after a reload with the songs played from the recordings the page keeps (the menu's once
# the browser plays it, as it does a song that plays alone); under the pause box and hidden; the
# baseline page again, and the game's cost against the mean of the two baselines; and the time to the
# first picture in a new profile at 1.6 Mbit/s and 150 ms (the files sent gzipped). Headless Chromium
# draws with SwiftShader, on the CPU. Read it next to cpu-share.sh's window. Through scripts/test-web,
# which builds the page when it must; needs the native build, chromium and npm.
set -euo pipefail
source "$(dirname "$0")/common.bash"
page="$root/build-web/page"
[ -f "$page/numora.wasm" ] || { echo "   no $page: run scripts/build-web first"; exit 1; }
raw=0
zipped=0
brotli=0
for file in index.html numora.js numora.wasm numora.data; do
  size=$(stat -c %s "$page/$file")
  gz=$size
  [ -f "$page/$file.gz" ] && gz=$(stat -c %s "$page/$file.gz")
  br=$gz
  [ -f "$page/$file.br" ] && br=$(stat -c %s "$page/$file.br")
  raw=$((raw + size))
  zipped=$((zipped + gz))
  brotli=$((brotli + br))
  printf '   %-12s %9d bytes, %9d gzipped, %9d brotli\n' "$file" "$size" "$gz" "$br"
done
printf '   %-12s %9d bytes, %9d gzipped, %9d brotli\n' "together" "$raw" "$zipped" "$brotli"
"$root/scripts/test-web" --cpu 20 2>&1 |
  sed -n -e 's/^from the start of the load to the title: /   load to title on loopback: /p' -e 's/^CPU of /   CPU of /p' \
         -e 's/^against the baseline/   against the baseline/p' -e 's/^kept in the browser/   kept in the browser/p' -e 's/^the \(.*\) song was played by/   the \1 song was played by/p' -e 's/^at 1.6 Mbit/   at 1.6 Mbit/p' -e 's/^FAILED/   FAILED/p'
