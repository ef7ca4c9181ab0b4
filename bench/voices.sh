#!/usr/bin/env bash
# The English voices Debian offers, on the lines of the spoken help: each line spoken by each voice at
# about WPM words a minute, resampled to 16 kHz and heard by pocketsphinx with its general US English
# language model (no grammar). Per voice: how many of the lines' words it recognises, the pace it
# really speaks at, and sox's figures of the clips (RMS level, peak, the part of the clip that is
# speech rather than silence).
#   bench/voices.sh [WPM]     (default 140, a little slower than grown-ups talk)
set -euo pipefail
cd "$(dirname "$0")/.."
wpm="${1:-140}"
source bench/common.bash
need_speech_tools festival festvox-kallpc16k festvox-kdlpc16k festvox-us-slt-hts

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mapfile -t sentences < <(help_sentences assets/audio/help.txt)

# speak VOICE TEXT FILE: the text in that voice at about $wpm words a minute.
speak() {
  local engine="${1%%:*}" name="${1#*:}"
  case "$engine" in
  flite) flite -voice "$name" --setf duration_stretch="$(echo "175 / $wpm" | bc -l)" -t "$2" -o "$3" ;;
  espeak-ng) espeak-ng -v "$name" -s "$wpm" -w "$3" "$2" ;;
  festival)
    # The HTS voice keeps its own pace whatever festival's duration stretch says: sox slows it instead.
    if [[ "$name" == *hts ]]; then
      echo "$2" | text2wave -eval "(voice_$name)" -o "$work/raw.wav"
      sox "$work/raw.wav" "$3" tempo -s "$(echo "$wpm / 175" | bc -l)"
    else
      echo "$2" | text2wave -eval "(voice_$name)" -eval "(Parameter.set 'Duration_Stretch $(echo "175 / $wpm" | bc -l))" -o "$3"
    fi
    ;;
  esac
}

voices=(flite:awb flite:kal16 flite:rms flite:slt flite:kal festival:kal_diphone festival:ked_diphone
  festival:cmu_us_slt_arctic_hts espeak-ng:en-us espeak-ng:en-gb)
total_words=0
for sentence in "${sentences[@]}"; do total_words=$((total_words + $(words_of "$sentence" | wc -l))); done
printf '%-32s %-10s %-8s %-9s %-8s %s\n' voice recognised "wpm" "RMS dB" "peak dB" "per line"
for voice in "${voices[@]}"; do
  heard_total=0
  seconds=0
  per_line=()
  : > "$work/all.list"
  for i in "${!sentences[@]}"; do
    speak "$voice" "${sentences[$i]}" "$work/line$i.wav" 2> /dev/null
    heard=$(words_heard "${sentences[$i]}" "$(transcribe "$work/line$i.wav" "$work")")
    per_line+=("$heard")
    heard_total=$((heard_total + heard))
    seconds=$(echo "$seconds + $(soxi -D "$work/line$i.wav")" | bc -l)
    echo "$work/line$i.wav" >> "$work/all.list"
  done
  sox $(cat "$work/all.list") -r 16000 -c 1 "$work/all.wav" 2> /dev/null
  read -r rms peak < <(sox "$work/all.wav" -n stats 2>&1 | awk '/^RMS lev dB/ {r = $4} /^Pk lev dB/ {p = $4} END {print r, p}')
  printf '%-32s %3d of %-3d %-8.0f %-9s %-8s %s\n' "$voice" "$heard_total" "$total_words" \
    "$(echo "$total_words * 60 / $seconds" | bc -l)" "$rms" "$peak" "${per_line[*]}"
done
