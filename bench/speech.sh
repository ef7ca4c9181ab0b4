#!/usr/bin/env bash
# Intelligibility of the spoken number words: each of the 14 words, resampled to 16 kHz, is given to
# pocketsphinx (US English model) with a grammar of just those words. Prints how many it recognises
# in the shipped 8-bit clips next to the same words straight from espeak-ng at full quality.
#   bench/speech.sh [BUILD_DIR]     (default: build; the build must hold numora-audio-preview)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"

missing=()
for package in pocketsphinx pocketsphinx-en-us sox espeak-ng; do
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
voice=$(awk '$1 == "voice" {print $2}' "$words_file")
speed=$(awk '$1 == "speed" {print $2}' "$words_file")
pitch=$(awk '$1 == "pitch" {print $2}' "$words_file")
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
printf '   %-8s %-10s %-10s %s\n' word shipped full "shipped rate"
for i in "${!words[@]}"; do
  word="${words[$i]}"
  clip=$(printf '%s/built/word%02d.wav' "$work" $((i + 1)))
  espeak-ng -v "$voice" -s "$speed" -p "$pitch" -w "$work/full.wav" "$word"
  shipped=$(recognise "$clip")
  full=$(recognise "$work/full.wav")
  [ "$shipped" = "$word" ] && shipped_score=$((shipped_score + 1))
  [ "$full" = "$word" ] && full_score=$((full_score + 1))
  printf '   %-8s %-10s %-10s %s Hz\n' "$word" "${shipped:--}" "${full:--}" "$(soxi -r "$clip")"
done
echo "spoken words recognised: shipped clips $shipped_score of ${#words[@]}, full-quality espeak-ng $full_score of ${#words[@]}"
