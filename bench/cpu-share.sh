#!/usr/bin/env bash
# The share of one core that `numora` takes in a window on Xvfb, with SDL's dummy audio driver (whose
# callback runs at the real rate): CPU time of all its threads over 20 s of wall time once the scene
# is reached, the median of three runs.
#   menu, song         the main menu with its song at volume 8, as the program starts, its songs kept
#                      from an earlier run (every start but the first on a machine; target: 1%)
#   menu, first start  the same on the first start, nothing kept: the song is synthesised
#   menu, song again   on the first start, after 25 s in the menu, a visit to Penguins and Esc: the
#                      menu's song starts again and plays its first 25 s from this run's recording
#   menu, silent       the main menu with music at 0 (target: 0.3%)
#   title text         the title text screen (target: 0.3%)
#   pause box          Penguins paused with Space (target: 0.3%)
#   penguins           a Penguins problem once its instructions are closed: the penguins move to their
#                      song and the spoken question; with the worst time between two frames while
#                      they walk in (the frames of the whole run less than 300 ms apart)
# Except where said, the songs are kept from an earlier run: first runs of about two minutes play the
# menu's song and Penguins' through once so that the program keeps them.
# OLD_BUILD=DIR measures that build's numora as well, each run in turn with this build's so that both
# see the same load on a shared machine, and prints this build's share over the old one's.
# SECONDS_MEASURED and RUNS change the 20 s and the three runs; SCENES="menu-silent title" measures
# only those scenes.
set -euo pipefail
source "$(dirname "$0")/common.bash"
for tool in Xvfb xdotool; do
  command -v $tool > /dev/null || { echo "   $tool is not installed (scripts/setup installs it)"; exit 0; }
done
[ -x "$build/numora" ] || { echo "   build first: ./play or ./test"; exit 1; }
old="${OLD_BUILD:+$OLD_BUILD/numora}"
measured=${SECONDS_MEASURED:-20}
runs=${RUNS:-3}

display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1280x1024x24 > /dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2> /dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy

# Nanoseconds of CPU the process has run, its threads that have ended included (the audio device's
# thread ends each time the device rests), from the kernel's count in clock ticks.
ticks_per_second=$(getconf CLK_TCK)
cpu_ns() {
  awk -v hz="$ticks_per_second" '{ sub(/^.*\) /, ""); printf "%.0f", ($12 + $13) * 1e9 / hz }' /proc/"$1"/stat
}

# Clicks at a point of the 320x200 picture, wherever the window has put it.
click_picture() {
  local window geometry width height pw ph
  window=$(xdotool search --sync --name "Brinwick Numora" | head -n 1)
  geometry=$(xdotool getwindowgeometry --shell "$window")
  width=$(sed -n 's/^WIDTH=//p' <<< "$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<< "$geometry")
  pw=$width ph=$((width * 240 / 320))
  [ "$ph" -gt "$height" ] && { ph=$height; pw=$((height * 320 / 240)); }
  xdotool mousemove --window "$window" $(((width - pw) / 2 + $1 * pw / 320)) $(((height - ph) / 2 + $2 * ph / 200)) \
    click 1
}
key() { xdotool search --sync --name "Brinwick Numora" > /dev/null && xdotool key "$1"; }

# The program's folder for a scene: the data files, the volumes (music, voice) and a child's name.
folder() {
  local dir
  dir=$(bench_data_dir)
  printf "\0\\$(printf %o "$1")\\$(printf %o "$2")\0\0\0\0\0\0\0\0\0\0\0\0\0" > "$dir/QIL.CFG"
  printf 'Ann\r\n' > "$dir/QIL.NAM"
  echo "$dir"
}

# The songs a run keeps, in the user's cache folder: kept ones for most scenes, none on a first start.
kept_songs="$work/kept"
songs_for() {
  case "$1" in
    menu-first|menu-again) mktemp -d -p "$work" ;;
    *) echo "$kept_songs" ;;
  esac
}

# Plays the menu's song (song 6, 70 s) and Penguins' (song 3, 40 s) through once, each in a run of its
# own (the menu's idle time would start the demonstrations), so that the program keeps them for the
# scenes that start with them kept; it keeps them as it closes.
keep_songs() {
  local dir pid route
  for route in menu penguins; do
    dir=$(folder 8 8)
    (cd "$dir" && XDG_CACHE_HOME="$kept_songs" exec "$build/numora" X > /dev/null 2>&1) &
    pid=$!
    sleep 3; key a
    case $route in
      menu) sleep 80 ;;
      penguins) sleep 5; click_picture 55 110; sleep 8; key space; sleep 42 ;;
    esac
    kill -TERM $pid 2> /dev/null || true
    wait $pid 2> /dev/null || true
    rm -rf "$dir"
  done
  echo "   songs kept by a first run: $(find "$kept_songs" -name 'song-*' | wc -l) ($(du -sh "$kept_songs" | cut -f1))"
}

# Runs one scene with one binary; prints the CPU share in per cent (and leaves the frame times in
# $work/frames.txt when the binary writes them).
measure() {
  local binary=$1 scene=$2 dir pid before after songs
  songs=$(songs_for "$scene")
  case "$scene" in
    menu-song|menu-first|menu-again|penguins|pause) dir=$(folder 8 8) ;;
    menu-silent) dir=$(folder 0 8) ;;
    title) dir=$(folder 8 8) ;;
  esac
  local args=(X)
  [ "$scene" = title ] && args=()
  rm -f "$work/frames.txt"
  (cd "$dir" && XDG_CACHE_HOME="$songs" NUMORA_FRAME_LOG="$work/frames.txt" exec "$binary" "${args[@]}" > /dev/null 2>&1) &
  pid=$!
  # The program starts in its attract loop; a key ends it and brings the main menu.
  case "$scene" in
    title) sleep 4 ;;
    menu-song|menu-first|menu-silent) sleep 3; key a; sleep 6 ;;
    menu-again) sleep 3; key a; sleep 25; click_picture 55 110; sleep 8; key space; sleep 2; key Escape; sleep 6 ;;
    # The first key in Penguins closes its instructions box; the problem then starts.
    penguins) sleep 3; key a; sleep 5; click_picture 55 110; sleep 8; key space; sleep 1 ;;
    pause) sleep 3; key a; sleep 5; click_picture 55 110; sleep 8; key space; sleep 3; key space; sleep 2 ;;
  esac
  before=$(cpu_ns $pid)
  local started=$(date +%s%N)
  sleep "$measured"
  after=$(cpu_ns $pid)
  local ended=$(date +%s%N)
  # TERM, not INT: a shell that runs in the background starts its children with INT ignored.
  kill -TERM $pid 2> /dev/null || true
  wait $pid 2> /dev/null || true
  rm -rf "$dir"
  awk -v cpu=$((after - before)) -v wall=$((ended - started)) 'BEGIN { printf "%.2f", 100 * cpu / wall }'
}

median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The worst gap between two frames while the penguins walk in: the longest run of frames less than
# 300 ms apart (a frame late by a tick would still be inside it; a wait for a click is not).
walk_gap() {
  [ -s "$work/frames.txt" ] || { echo "-"; return; }
  awk 'NR > 1 { gap = $1 - last; if (gap < 300000) { run++; if (gap > worst) worst = gap }
                else { if (run > best) { best = run; bestWorst = worst } run = 0; worst = 0 } }
       { last = $1 }
       END { if (run > best) { best = run; bestWorst = worst } printf "%.0f ms over %d frames", bestWorst / 1000, best }' \
    "$work/frames.txt"
}

read -r -a scenes <<< "${SCENES:-menu-song menu-first menu-again menu-silent title pause penguins}"
declare -A names=([menu-song]="menu, song" [menu-first]="menu, first start" [menu-again]="menu, song again"
                  [menu-silent]="menu, silent"
                  [title]="title text" [pause]="pause box" [penguins]="penguins")
for scene in "${scenes[@]}"; do
  [ "$(songs_for "$scene")" = "$kept_songs" ] && { keep_songs; break; }
done
printf "   %-18s %10s" "scene" "this build"
[ -n "$old" ] && printf " %10s %8s" "old build" "ratio"
printf "   (share of one core, median of %d runs of %d s)\n" "$runs" "$measured"
for scene in "${scenes[@]}"; do
  new_shares=() old_shares=() gaps=()
  for ((run = 0; run < runs; run++)); do
    new_shares+=("$(measure "$build/numora" "$scene")")
    [ "$scene" = penguins ] && gaps+=("$(walk_gap)")
    [ -n "$old" ] && old_shares+=("$(measure "$old" "$scene")")
  done
  new_median=$(median <<< "${new_shares[*]}")
  printf "   %-18s %9s%%" "${names[$scene]}" "$new_median"
  if [ -n "$old" ]; then
    old_median=$(median <<< "${old_shares[*]}")
    printf " %9s%% %8s" "$old_median" "$(awk -v a="$new_median" -v b="$old_median" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
  fi
  printf "   runs: %s" "${new_shares[*]}"
  [ -n "$old" ] && printf " | old: %s" "${old_shares[*]}"
  [ "$scene" = penguins ] && printf " | worst frame gap of the walk: %s" "${gaps[*]}"
  echo
done
