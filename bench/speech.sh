#!/usr/bin/env bash
# Intelligibility of the spoken number words and the spoken help. Each of the 14 words, resampled to
# 16 kHz, is given to pocketsphinx (US English model) with a grammar of just those words: how many it
# recognises in the shipped 8-bit clips next to the same words straight from the speech engine at full
# quality, and each shipped clip's offset and the share of its energy below 30 Hz. Then each line of
# the spoken-help file, heard with the general language model: which of its key words come through.
#   bench/speech.sh [BUILD_DIR]     (default: build; the build must hold numora-audio-preview)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"

missing=()
for package in pocketsphinx pocketsphinx-en-us sox espeak-ng flite; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
fi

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

# The spoken help: each line of the help file heard by pocketsphinx with its general US English
# language model (no grammar), and which of the sentence's key words (those of four letters or more)
# it picks out.
help_file="$build_dir/data/NUMHELP.DAT"
assets_tool="$build_dir/tools/mkdata/numora-assets"
if [ -f "$help_file" ] && [ -x "$assets_tool" ]; then
  mapfile -t sentences < <("$assets_tool" --help-sentences)
  python3 - "$help_file" "$work" <<'PY'
import struct, sys, wave
data = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<H", data, 8)[0]
for line in range(count):
    offset, size = struct.unpack_from("<II", data, 14 + 8 * line)
    voc = data[offset:offset + size]
    at, rate, samples = struct.unpack_from("<H", voc, 20)[0], 0, bytearray()
    while at < len(voc) and voc[at] != 0:
        kind, length = voc[at], int.from_bytes(voc[at + 1:at + 4], "little")
        body = voc[at + 4:at + 4 + length]
        if kind == 1:
            rate = rate or 1000000 // (256 - body[0])
            samples += body[2:]
        elif kind == 2:
            samples += body
        at += 4 + length
    with wave.open(f"{sys.argv[2]}/help{line + 1}.wav", "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(rate)
        out.writeframes(bytes(samples))
PY
  heard_total=0
  full_total=0
  key_total=0
  # The sentence's key words that a transcript holds.
  key_words_in() {
    local found=() key
    for key in "${keys[@]}"; do
      [[ " $1 " == *" $key "* ]] && found+=("$key")
    done
    echo "${#found[@]} ${found[*]:--}"
  }
  transcribe() {
    sox "$1" -r 16000 -b 16 -c 1 "$work/heard.wav"
    pocketsphinx_continuous -infile "$work/heard.wav" -hmm "$model/en-us" -lm "$model/en-us.lm.bin" \
      -dict "$model/cmudict-en-us.dict" -logfn /dev/null 2>/dev/null | tr -d '\n' | tr '[:upper:]' '[:lower:]'
  }
  echo "spoken help, each line as pocketsphinx hears it: key words recognised in the shipped line and in"
  echo "the same sentence straight from the speech engine at full quality"
  for i in "${!sentences[@]}"; do
    mapfile -t keys < <(echo "${sentences[$i]}" | tr '[:upper:]' '[:lower:]' | tr -c "a-z'\n" ' ' | tr ' ' '\n' |
      awk 'length($0) >= 4' | sort -u)
    heard=$(transcribe "$work/help$((i + 1)).wav")
    speak_full "${sentences[$i]}" "$work/full.wav"
    read -r shipped_count shipped_found < <(key_words_in "$heard")
    read -r full_count _ < <(key_words_in "$(transcribe "$work/full.wav")")
    heard_total=$((heard_total + shipped_count))
    full_total=$((full_total + full_count))
    key_total=$((key_total + ${#keys[@]}))
    printf '   %d. %-82s shipped %d, full %d of %d: %s\n' $((i + 1)) "${sentences[$i]}" "$shipped_count" "$full_count" \
      "${#keys[@]}" "$shipped_found"
    printf '      heard: %s\n' "${heard:--}"
  done
  echo "spoken help key words recognised: shipped lines $heard_total of $key_total, full-quality ${engine:-espeak-ng} $full_total of $key_total"
else
  echo "(no $help_file or $assets_tool: build first for the spoken help's figures)"
fi
