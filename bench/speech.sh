#!/usr/bin/env bash
# Intelligibility of the spoken number words and the spoken help. Each of the 14 words, resampled to
# 16 kHz, is given to pocketsphinx (US English model) with a grammar of just those words: how many it
# recognises in the shipped 8-bit clips next to the same words straight from the speech engine at full
# quality, and each shipped clip's offset and the share of its energy below 30 Hz. Then each line of
# the spoken-help file, heard with the general language model (no grammar) as the file holds it and
# in the game's own mix (numora-sim --wav, the song playing under it, default volumes): how many of its
# words come through in each, and how far the speech stands above the music under it.
#   bench/speech.sh [BUILD_DIR]     (default: build; the build must hold numora-audio-preview,
#                                    numora-assets, numora-sim and the data files)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"

source bench/common.bash
need_speech_tools espeak-ng flite

preview="$build_dir/tools/mkdata/audio/numora-audio-preview"
[ -x "$preview" ] || cmake --build "$build_dir" --target numora-audio-preview > /dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$preview" assets "$work/built" 0

words_file=assets/audio/words.txt
engine=$(awk '$1 == "engine" {print $2}' "$words_file")
voice=$(awk '$1 == "voice" {print $2}' "$words_file")
speed=$(awk '$1 == "speed" {print $2}' "$words_file")
pitch=$(awk '$1 == "pitch" {print $2}' "$words_file")
speak_full() {  # word, file: the word as the engine says it, before any fitting
  if [ "${engine:-espeak-ng}" = flite ]; then
    flite -voice "$voice" --setf duration_stretch="$(echo "175 / $speed" | bc -l)" -t "$1" -o "$2"
  else
    espeak-ng -v "$voice" -s "$speed" -p "${pitch:-50}" -w "$2" "$1"
  fi
}
# The mean of the clip's samples around their middle, and its energy below 30 Hz as a share of all.
offset_and_rumble() {
  python3 - "$1" <<'PY'
import cmath, math, sys, wave
w = wave.open(sys.argv[1])
rate, n = w.getframerate(), w.getnframes()
raw = w.readframes(n)
x = [b - 128 for b in raw] if w.getsampwidth() == 1 else [int.from_bytes(raw[i:i+2], "little", signed=True) / 256 for i in range(0, len(raw), 2)]
mean = sum(x) / len(x)
total = sum(v * v for v in x) or 1
low = 0.0
for k in range(0, int(30 * len(x) / rate) + 1):
    s = sum(v * cmath.exp(-2j * math.pi * k * i / len(x)) for i, v in enumerate(x))
    low += abs(s) ** 2 * (1 if k == 0 else 2) / len(x)
print(f"{mean:+.2f} {100 * low / total:.2f}%")
PY
}
mapfile -t words < <(sed 's/#.*//' "$words_file" | awk '$1 ~ /^[0-9]+$/ {$1 = ""; sub(/^ /, ""); print}')

model=/usr/share/pocketsphinx/model/en-us
{
  echo "#JSGF V1.0;"
  echo "grammar words;"
  printf 'public <word> = %s;\n' "$(printf '%s\n' "${words[@]}" | paste -sd'|' | sed 's/|/ | /g')"
} > "$work/words.jsgf"

# Each word as it is, at 16 kHz, 16-bit.
recognise() {
  sox "$1" -r 16000 -b 16 -c 1 "$work/heard.wav"
  pocketsphinx_continuous -infile "$work/heard.wav" -jsgf "$work/words.jsgf" -hmm "$model/en-us" \
    -dict "$model/cmudict-en-us.dict" -logfn /dev/null 2>/dev/null | tr -d '\n'
}

shipped_score=0
full_score=0
printf '   %-8s %-10s %-10s %-12s %-7s %s\n' word shipped full "shipped rate" offset "below 30 Hz"
for i in "${!words[@]}"; do
  word="${words[$i]}"
  clip=$(printf '%s/built/word%02d.wav' "$work" $((i + 1)))
  speak_full "$word" "$work/full.wav"
  shipped=$(recognise "$clip")
  full=$(recognise "$work/full.wav")
  [ "$shipped" = "$word" ] && shipped_score=$((shipped_score + 1))
  [ "$full" = "$word" ] && full_score=$((full_score + 1))
  read -r offset rumble < <(offset_and_rumble "$clip")
  printf '   %-8s %-10s %-10s %-12s %-7s %s\n' "$word" "${shipped:--}" "${full:--}" "$(soxi -r "$clip") Hz" "$offset" "$rumble"
done
echo "spoken words recognised: shipped clips $shipped_score of ${#words[@]}, full-quality ${engine:-espeak-ng} $full_score of ${#words[@]}"

# The spoken help. Each line is heard where the game says it: a run of the simulator plays the start
# card, the menu (its greeting, then the pointer resting on each picture), each area's instructions,
# the pause box and Sand Brushing's unfinished picture, each left to speak to its end. The same run
# is made once more with every line silenced: the music as the mix lowers it under each line, the
# same to the sample, so that the mix less that music is the speech alone.
help_file="$build_dir/data/NUMHELP.DAT"
simulator="$build_dir/numora-sim"
if [ ! -f "$help_file" ] || [ ! -x "$simulator" ] || [ ! -x "$build_dir/tools/mkdata/numora-assets" ]; then
  echo "(no $help_file or $simulator: build first for the spoken help's figures)"
  exit 0
fi
# The lines in the file's order, as the script of assets/audio/help.txt gives them.
"$build_dir/tools/mkdata/numora-assets" --help-sentences > "$work/lines"
mapfile -t sentences < <(sed 's/^[^:]*: //' "$work/lines")
mapfile -t names < <(sed 's/:.*//' "$work/lines")
# The file's lines as WAV files (clean/N.wav, N from 1 in the file's order), a silenced copy of the
# file, and each line's length in seconds.
mkdir -p "$work/clean"
python3 - "$help_file" "$work" <<'PY'
import struct, sys, wave, zlib
path, work = sys.argv[1], sys.argv[2]
data = bytearray(open(path, "rb").read())
silent = bytearray(data)
count = struct.unpack_from("<H", data, 8)[0]
with open(f"{work}/lengths", "w") as lengths:
    for line in range(count):
        offset, size = struct.unpack_from("<II", data, 14 + 8 * line)
        at, rate, samples = offset + struct.unpack_from("<H", data, offset + 20)[0], 0, bytearray()
        while at < offset + size and data[at] != 0:
            kind, length = data[at], int.from_bytes(data[at + 1:at + 4], "little")
            first = at + 4 + (2 if kind == 1 else 0)
            if kind == 1:
                rate = rate or 1000000 // (256 - data[at + 4])
            if kind in (1, 2):
                samples += data[first:at + 4 + length]
                silent[first:at + 4 + length] = b"\x80" * (at + 4 + length - first)
            at += 4 + length
        with wave.open(f"{work}/clean/{line + 1}.wav", "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(1)
            out.setframerate(rate)
            out.writeframes(bytes(samples))
        print(len(samples) / rate, file=lengths)
struct.pack_into("<I", silent, 10, zlib.crc32(bytes(silent[14:])))
open(f"{work}/silent.dat", "wb").write(silent)
PY
mapfile -t lengths < "$work/lengths"
# The length of the line of that event name in ms, and some room after it.
room() {
  local i
  for i in "${!names[@]}"; do
    [ "${names[$i]}" = "$1" ] && awk -v s="${lengths[$i]}" -v r="${2:-700}" 'BEGIN {printf "%d", s * 1000 + r}'
  done
}

# The script: every line in turn, each with time to be said whole. Sand Brushing's brush for the
# picture in slot 1 is read from a first run's log.
write_script() {  # the number on the picture in slot 1, or nothing
  local point choice x y previous=choose area at
  {
    echo "wait card 3"
    echo "+$(room start) click 100 100"
    echo "wait menu"
    # The menu's choices 0 to 6, each at a place on its picture.
    for point in "0 55 40" "1 160 40" "2 265 40" "3 55 110" "4 160 110" "5 265 110" "6 265 155"; do
      read -r choice x y <<< "$point"
      echo "+$(room "$previous" 300) move $x $y"
      previous="menu $choice"
    done
    echo "+$(room "$previous" 1200) move 107 100"
    for area in 1 2 3 4 5; do
      case $area in 1) at="160 40" ;; 2) at="265 40" ;; 3) at="55 110" ;; 4) at="160 110" ;; 5) at="265 110" ;; esac
      echo "+500 click $at"
      echo "wait name"
      echo "+100 key esc"
      echo "wait instructions $area"
      echo "+$(room "instructions $area") key a"
      if [ $area = 1 ]; then
        echo "+1500 key space"
        echo "wait pause"
        echo "+$(room pause) key a"
      fi
      if [ $area = 5 ] && [ -n "$1" ]; then
        echo "+1500 click $((29 * $1 + 7)) 171"
        echo "+500 click 52 42"
        echo "+500 click 150 171"
        echo "wait unfinished 1"
        echo "+$(room unfinished) key a"
      fi
      echo "+1000 key esc"
      echo "wait menu"
    done
    echo "+500 key esc"
  } > "$work/script"
}
run_game() {  # help file, wav, log; the volumes at their default 8
  local dir
  dir=$(bench_data_dir)
  cp "$1" "$dir/NUMHELP.DAT"
  "$simulator" --dir "$dir" --script "$work/script" --wav "$2" --log "$3" --until 400000 -- X > /dev/null 2>&1 || true
  rm -rf "$dir"
}
write_script ""
run_game "$help_file" "$work/first.wav" "$work/first.log"
write_script "$(awk '$2 == "sandbrushing" && $3 == "tide" {split($5, pn, ":"); print pn[2]; exit}' "$work/first.log")"
run_game "$help_file" "$work/mix.wav" "$work/mix.log"
run_game "$work/silent.dat" "$work/music.wav" "$work/music.log"

# Where a run says a line, as 16 kHz mono, from a little before to a little after: run, event name,
# line length, out.
cut_line() {
  local at
  at=$(awk -v say="say $2" '{t = $1; $1 = ""; sub(/^ /, "")} $0 == say {print t; exit}' "$work/$1.log")
  [ -n "$at" ] || return 1
  sox "$work/$1.wav" -r 16000 -c 1 "$4" trim "$(awk -v t="$at" 'BEGIN {print t / 1000 - 0.1}')" "$(awk -v s="$3" 'BEGIN {print s + 0.4}')"
}
# The speech's power over the music's, in dB, over the 10 ms windows where the speech (the mix less
# the music) sounds above -40 dBFS.
level_over() {  # the mix, the music alone
  python3 - "$1" "$2" <<'PY'
import array, math, sys, wave
def samples(path):
    with wave.open(path) as w:
        return array.array("h", w.readframes(w.getnframes()))
mix, music = samples(sys.argv[1]), samples(sys.argv[2])
speech = [m - u for m, u in zip(mix, music)]
window, sounding = 160, (32768 * 0.01) ** 2
speech_power = music_power = 0.0
for start in range(0, min(len(speech), len(music)) - window, window):
    power = sum(v * v for v in speech[start:start + window]) / window
    if power < sounding:
        continue
    speech_power += power
    music_power += sum(v * v for v in music[start:start + window]) / window
print("music silent" if music_power == 0 else f"{10 * math.log10(speech_power / music_power):.1f} dB")
PY
}

echo "spoken help, each line as pocketsphinx hears it (no grammar): words recognised from the clean clip,"
echo "from the game's output without the music (the mix less the music) and in the game's mix, and the"
echo "speech's level over the music under it"
printf '   %-15s %-7s %-7s %-7s %-12s %s\n' line clean alone "in mix" "over music" "heard in the mix"
clean_total=0
mix_total=0
word_total=0
worst_loss=0
for i in "${!names[@]}"; do
  name="${names[$i]}"
  sentence="${sentences[$i]}"
  count=$(words_of "$sentence" | wc -l)
  clean=$(words_heard "$sentence" "$(transcribe "$work/clean/$((i + 1)).wav" "$work")")
  if cut_line mix "$name" "${lengths[$i]}" "$work/line.wav" && cut_line music "$name" "${lengths[$i]}" "$work/under.wav"; then
    heard=$(transcribe "$work/line.wav" "$work")
    mixed=$(words_heard "$sentence" "$heard")
    level=$(level_over "$work/line.wav" "$work/under.wav")
    sox -m -v 1 "$work/line.wav" -v -1 "$work/under.wav" "$work/alone.wav"
    alone=$(words_heard "$sentence" "$(transcribe "$work/alone.wav" "$work")")
  else
    heard="(not said in the run)"
    mixed=0
    alone=0
    level="-"
  fi
  clean_total=$((clean_total + clean))
  mix_total=$((mix_total + mixed))
  word_total=$((word_total + count))
  [ $((clean - mixed)) -gt "$worst_loss" ] && worst_loss=$((clean - mixed))
  printf '   %-15s %2d/%-4d %2d/%-4d %2d/%-4d %-12s %s\n' "$name" "$clean" "$count" "$alone" "$count" "$mixed" "$count" \
    "$level" "${heard:--}"
done
echo "spoken help words recognised: clean $clean_total of $word_total, in the mix $mix_total of $word_total;" \
  "the most a line loses in the mix: $worst_loss word(s)"
