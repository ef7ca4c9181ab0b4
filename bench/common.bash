# Shared by the benchmarks: where the builds are, and a set of data files to run the program on.
# Sourced, not run.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

# A directory with the thirteen data files: the compiled ones when the build made them, else files
# of the right sizes full of zeros (enough for the program's poll loops), and a settings file so that
# the first-run dialogue does not ask.
bench_data_dir() {
  local dir
  dir=$(mktemp -d)
  if [ -f "$build/data/QIL.DAT" ]; then
    cp "$build"/data/QIL*.DAT "$dir"/
  else
    python3 - "$dir" <<'PY'
import sys
sizes = {"QIL.DAT": 127375, "QIL11.DAT": 43472, "QIL12.DAT": 18941, "QIL13.DAT": 23433,
         "QIL14.DAT": 13415, "QIL15.DAT": 4286, "QIL1M.DAT": 67877, "QIL1P.DAT": 63385,
         "QIL1P1.DAT": 15168, "QIL1P2.DAT": 16105, "QIL1S.DAT": 433698, "QIL1V.DAT": 186617,
         "QIL1W.DAT": 94640}
for name, size in sizes.items():
    open(f"{sys.argv[1]}/{name}", "wb").write(bytes(size))
PY
  fi
  printf '\0\10\10\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$dir/QIL.CFG"
  echo "$dir"
}

# Installs from Debian whatever of pocketsphinx, its US English model, sox and the named packages
# is missing.
need_speech_tools() {
  local missing=() package sudo=""
  for package in pocketsphinx pocketsphinx-en-us sox bc "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
}

# The sentences of a spoken-help script file, one a line, in its order.
help_sentences() {
  sed 's/^#.*//' "$1" | awk -F': ' 'NF >= 2 {sub(/^[^:]*: */, ""); print}'
}

# The words of a sentence, lower case, one a line.
words_of() {
  echo "$1" | tr '[:upper:]' '[:lower:]' | tr -c "a-z'\n" ' ' | tr -s ' ' '\n' | sed '/^$/d'
}

# What pocketsphinx (general US English model, no grammar) hears in a WAV file, lower case; WORK is a
# folder for its 16 kHz copy.
transcribe() {
  local model=/usr/share/pocketsphinx/model/en-us
  sox "$1" -r 16000 -b 16 -c 1 "$2/heard.wav"
  pocketsphinx_continuous -infile "$2/heard.wav" -hmm "$model/en-us" -lm "$model/en-us.lm.bin" \
    -dict "$model/cmudict-en-us.dict" -logfn /dev/null 2>/dev/null | tr '\n' ' ' | tr '[:upper:]' '[:lower:]'
}

# How many of the sentence's words the transcript holds, each word as often as the sentence says it.
words_heard() {
  python3 - "$1" "$2" <<'PY'
import collections, re, sys
said = collections.Counter(re.findall(r"[a-z']+", sys.argv[1].lower()))
heard = collections.Counter(re.findall(r"[a-z']+", sys.argv[2].lower()))
print(sum(min(count, heard[word]) for word, count in said.items()))
PY
}
