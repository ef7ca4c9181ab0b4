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
