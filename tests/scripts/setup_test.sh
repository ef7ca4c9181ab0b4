#!/usr/bin/env bash
# scripts/setup on machines that lack some or all of its packages, without touching this machine:
# dpkg-query, apt-get, sudo, id and cmake are stand-ins on the PATH that keep a log of their calls.
# dpkg-query answers as a new Debian 12 does: a package it never saw is "not found", status 1.
set -uo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

make_stand_ins() {
  local bin="$work/bin"
  mkdir -p "$bin"
  cat > "$bin/dpkg-query" <<'STUB'
#!/bin/bash
status=0
for package in "${@: -$(( $# - 2 ))}"; do
  if grep -qx "$package" "$STUB_DIR/installed"; then
    echo "$package install ok installed"
  else
    echo "dpkg-query: no packages found matching $package" >&2
    status=1
  fi
done
exit $status
STUB
  cat > "$bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $* [uid ${STUB_EFFECTIVE_UID:-$STUB_UID}]" >> "$STUB_DIR/log"
case "$1" in
  update) [ "${STUB_FAIL:-}" = update ] && { echo "E: could not reach the archive" >&2; exit 100; } ;;
  install)
    shift
    for package in "$@"; do
      case "$package" in
        -*) ;;
        "${STUB_UNINSTALLABLE:-}") ;;
        *) echo "$package" >> "$STUB_DIR/installed" ;;
      esac
    done ;;
esac
exit 0
STUB
  cat > "$bin/sudo" <<'STUB'
#!/bin/bash
echo "sudo $1" >> "$STUB_DIR/log"
STUB_EFFECTIVE_UID=0 exec "$@"
STUB
  cat > "$bin/id" <<'STUB'
#!/bin/bash
[ "$1" = -u ] && { echo "$STUB_UID"; exit 0; }
exec /usr/bin/id "$@"
STUB
  cat > "$bin/cmake" <<'STUB'
#!/bin/bash
echo "cmake $*" >> "$STUB_DIR/log"
[ "${STUB_FAIL:-}" = build ] && [ "$1" = --build ] && { echo "ninja: build stopped" >&2; exit 1; }
exit 0
STUB
  chmod +x "$bin"/*
  # A machine without sudo: every command of this one but sudo, and the stand-ins.
  mkdir -p "$work/nosudo-bin"
  for command in /usr/bin/* /bin/*; do
    name=$(basename "$command")
    [ "$name" = sudo ] || [ -e "$work/nosudo-bin/$name" ] || ln -s "$command" "$work/nosudo-bin/$name"
  done
  for command in "$bin"/*; do ln -sf "$command" "$work/nosudo-bin/"; done
  rm -f "$work/nosudo-bin/sudo"
}

# run_setup NAME INSTALLED-PACKAGES [VAR=VALUE...] -- SETUP-ARGUMENTS...
run_setup() {
  local name=$1 installed=$2
  shift 2
  local settings=()
  while [ "$1" != -- ]; do settings+=("$1"); shift; done
  shift
  case_dir="$work/$name"
  mkdir -p "$case_dir"
  tr ' ' '\n' <<< "$installed" | grep -v '^$' > "$case_dir/installed" || true
  : > "$case_dir/log"
  env -i HOME="$work" PATH="$work/bin:/usr/bin:/bin" STUB_DIR="$case_dir" STUB_UID=0 "${settings[@]}" \
    bash "$source_dir/scripts/setup" "$@" > "$case_dir/out" 2>&1
  case_status=$?
}

fail() {
  echo "FAIL ($case_name): $*"
  echo "--- output"; cat "$case_dir/out"
  echo "--- calls"; cat "$case_dir/log"
  failures=$((failures + 1))
}

expect_status() { [ "$case_status" -eq "$1" ] || fail "exit status $case_status, expected $1"; }
expect_call() { grep -qxF -- "$1" "$case_dir/log" || fail "no call: $1"; }
expect_no_call() { ! grep -q -- "$1" "$case_dir/log" || fail "unexpected call matching: $1"; }
expect_output() { grep -qF -- "$1" "$case_dir/out" || fail "output lacks: $1"; }
expect_order() {
  local first second
  first=$(grep -nF -- "$1" "$case_dir/log" | head -1 | cut -d: -f1)
  second=$(grep -nF -- "$2" "$case_dir/log" | head -1 | cut -d: -f1)
  [ -n "$first" ] && [ -n "$second" ] && [ "$first" -lt "$second" ] || fail "'$1' does not come before '$2'"
}

make_stand_ins
game="build-essential cmake ninja-build pkg-config libsdl2-dev libadplug-dev libpng-dev zlib1g-dev librsvg2-dev libcairo2-dev espeak-ng flite"
tools="clang libclang-rt-14-dev googletest libgtest-dev dpkg-dev xvfb x11-utils xdotool python3 lintian appstream desktop-file-utils chromium emscripten xz-utils make autoconf automake libtool"
install_flags="-y -qq --no-install-recommends"

case_name="new machine, game only, as root"
run_setup new-game "" -- --game "$work/b1"
expect_status 0
expect_call "apt-get update -qq [uid 0]"
expect_call "apt-get install $install_flags $game [uid 0]"
expect_no_call "^sudo "
expect_order "apt-get install" "cmake -S"
expect_call "cmake --build $work/b1 --target numora numora_data"

case_name="new machine, everything, as a user"
run_setup new-user "" STUB_UID=1000 -- "$work/b2"
expect_status 0
expect_call "sudo apt-get"
expect_call "apt-get install $install_flags $game $tools [uid 0]"
expect_call "cmake --build $work/b2"

case_name="some packages installed"
run_setup some "cmake libsdl2-dev flite clang python3" -- "$work/b3"
expect_status 0
expect_call "apt-get install $install_flags build-essential ninja-build pkg-config libadplug-dev libpng-dev zlib1g-dev librsvg2-dev libcairo2-dev espeak-ng libclang-rt-14-dev googletest libgtest-dev dpkg-dev xvfb x11-utils xdotool lintian appstream desktop-file-utils chromium emscripten xz-utils make autoconf automake libtool [uid 0]"
expect_call "cmake --build $work/b3"

case_name="everything installed: nothing to install, straight to the build"
run_setup all "$game $tools" -- "$work/b4"
expect_status 0
expect_no_call "^apt-get "
expect_call "cmake --build $work/b4"
[ ! -s "$case_dir/out" ] || fail "it printed something: $(cat "$case_dir/out")"

case_name="a user without sudo"
run_setup nosudo "" STUB_UID=1000 PATH="$work/nosudo-bin" -- "$work/b5"
expect_status 1
expect_output "sudo is not installed"
expect_output "apt-get install $game"
expect_no_call "^cmake "

case_name="the package archive cannot be reached"
run_setup offline "" STUB_FAIL=update -- "$work/b6"
expect_status 1
expect_output "E: could not reach the archive"
expect_output "setup: apt-get update (is the package archive reachable?) failed"
expect_no_call "^cmake "

case_name="apt-get ends well but leaves a package out"
run_setup held "" STUB_UNINSTALLABLE=libadplug-dev -- --game "$work/b7"
expect_status 1
expect_output "libadplug-dev is still not installed"
expect_no_call "^cmake "

case_name="a failed build"
run_setup broken "$game $tools" STUB_FAIL=build -- "$work/b8"
expect_status 1
expect_output "setup: building in $work/b8 failed (status 1)"

[ "$failures" -eq 0 ] && echo "scripts/setup: every case passed"
exit $((failures > 0))
