#!/usr/bin/env bash
# The web page: the bytes a browser downloads (each file raw and gzipped, as a server that compresses
# sends it), the time from the start of the page's load on loopback to the title in headless
# Chromium, and the CPU that Chromium's processes use, 20 s each, while the main menu waits with its
# song, through a Penguins problem and under the pause box (headless Chromium draws with SwiftShader,
# on the CPU; the page keeps its audio device open and its songs for the visit only), to read next
# to cpu-share.sh's window. Through
# scripts/test-web, which builds the page when it must; needs the native build, chromium and npm.
set -euo pipefail
source "$(dirname "$0")/common.bash"
page="$root/build-web/page"
[ -f "$page/numora.wasm" ] || { echo "   no $page: run scripts/build-web first"; exit 1; }
raw=0
zipped=0
for file in index.html numora.js numora.wasm numora.data; do
  size=$(stat -c %s "$page/$file")
  gz=$(gzip -9c "$page/$file" | wc -c)
  raw=$((raw + size))
  zipped=$((zipped + gz))
  printf '   %-12s %9d bytes, %9d gzipped\n' "$file" "$size" "$gz"
done
printf '   %-12s %9d bytes, %9d gzipped\n' "together" "$raw" "$zipped"
"$root/scripts/test-web" --cpu 20 2>&1 |
  sed -n -e 's/^from the start of the load to the title: /   load to title on loopback: /p' -e 's/^CPU of /   CPU of /p'
