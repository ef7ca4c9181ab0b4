#!/usr/bin/env bash
# numora --report on a small history: the page is written beside the history and handed to
# xdg-open (a stand-in that notes what it was given), or its path printed when there is no
# xdg-open; then headless Chromium renders it once: it must draw, hold one chart per visited area
# and log nothing to its console.
#   report_render_test.sh NUMORA_BINARY
set -uo pipefail
numora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

folder="$work/game"
mkdir -p "$folder" "$work/bin" "$work/home"
: > "$folder/QIL.DAT"  # a folder with the data files keeps the program's files itself
printf 'started\tchild\tarea\tproblems\tcoins\tfinished\tseconds\n' > "$folder/history.tsv"
for day in 02 04 09 11 16 18; do
  printf '2026-03-%s 09:00:00\t<b>Zo\xc3\xab</b> & Mo\t4\t10\t%d\tyes\t300\n' "$day" $((4 + 10#$day / 4)) >> "$folder/history.tsv"
  printf '2026-03-%s 10:00:00\t<b>Zo\xc3\xab</b> & Mo\t1\t10\t9\tyes\t200\n' "$day" >> "$folder/history.tsv"
done
printf '2026-03-18 11:00:00\tAna\t2\t10\t7\tno\t150\nnot a visit\n' >> "$folder/history.tsv"

cat > "$work/bin/xdg-open" <<STUB
#!/bin/sh
echo "\$@" > "$work/opened"
STUB
chmod +x "$work/bin/xdg-open"
run_report() { (cd "$folder" && env -i HOME="$work/home" PATH="$1" "$numora" --report > "$work/out" 2> "$work/err"); }

run_report "$work/bin:/usr/bin:/bin"
status=$?
[ "$status" -eq 0 ] || fail "numora --report ended with $status: $(cat "$work/err")"
page="$folder/progress-report.html"
[ -f "$page" ] || fail "no $page"
[ "$(cat "$work/opened" 2> /dev/null)" = "$page" ] || fail "xdg-open was not handed $page"
[ ! -s "$work/out" ] || fail "it printed $(cat "$work/out") though xdg-open took the page"
grep -q "history.tsv line 15 is not a visit" "$work/err" || fail "the line left out is not named: $(cat "$work/err")"

rm -f "$page" "$work/opened"
mkdir -p "$work/no-xdg-open"
for tool in sh; do ln -s "$(command -v $tool)" "$work/no-xdg-open/"; done
run_report "$work/no-xdg-open"
[ "$(cat "$work/out")" = "$page" ] || fail "without xdg-open the path is not printed: $(cat "$work/out")"

chromium=$(command -v chromium || command -v chromium-browser)
if [ -z "$chromium" ]; then
  fail "chromium is not installed (scripts/setup installs it)"
else
  timeout 60 "$chromium" --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/chromium" --enable-logging=stderr --log-level=0 \
    --window-size=800,2400 --screenshot="$work/page.png" --dump-dom "file://$page" > "$work/dom" 2> "$work/chromium.log"
  [ -s "$work/page.png" ] && [ "$(head -c 8 "$work/page.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "no screenshot"
  [ "$(stat -c %s "$work/page.png")" -gt 20000 ] || fail "the screenshot is nearly empty"
  charts=$(grep -o '<svg class="chart"' "$work/dom" | wc -l)
  [ "$charts" -eq 3 ] || fail "$charts charts in the rendered page, not 3 (Ice Fishing and Waves for one child, Seahorses for the other)"
  grep -q '&lt;b&gt;Zo' "$work/dom" || fail "the name is not shown as typed"
  grep -q '<b>Zo' "$work/dom" && fail "the name was read as markup"
  if grep -q "CONSOLE" "$work/chromium.log"; then fail "the console: $(grep CONSOLE "$work/chromium.log")"; fi
fi

# Another computer's history beside this one's, and the visits as CSV.
printf 'started\tchild\tarea\tproblems\tcoins\tfinished\tseconds\twrong\tmissed\n2026-03-19 10:00:00\tana \t4\t10\t8\tyes\t240\t3\t7-3 8-5\n' \
  > "$work/school.tsv"
rm -f "$page"
(cd "$folder" && env -i HOME="$work/home" PATH="$work/no-xdg-open" "$numora" --report "$folder" "$work/school.tsv" \
  > "$work/out" 2> "$work/err") || fail "numora --report with two histories: $(cat "$work/err")"
[ "$(grep -o '<section class="child">' "$page" | wc -l)" -eq 2 ] || fail "Ana of both histories is not one child beside the other"
grep -q '<table class="children">' "$page" || fail "no table of the children side by side"
grep -q 'Missed 7 - 3 and 8 - 5: taking away from 7 and 8' "$page" || fail "the missed problems are not named"
(cd "$folder" && env -i HOME="$work/home" PATH="$work/no-xdg-open" "$numora" --report --csv > "$work/out" 2> "$work/err") ||
  fail "numora --report --csv: $(cat "$work/err")"
[ "$(cat "$work/out")" = "$folder/progress-report.csv" ] || fail "the CSV's path is not printed: $(cat "$work/out")"
[ "$(head -c 6 "$folder/progress-report.csv")" = "child," ] || fail "the CSV has no header"
(cd "$folder" && env -i HOME="$work/home" PATH="$work/no-xdg-open" "$numora" --report "$work/nowhere.tsv" > "$work/out" 2> "$work/err")
[ $? -eq 1 ] && grep -q "cannot read the history $work/nowhere.tsv" "$work/err" || fail "a missing history is not named"

[ "$failures" -eq 0 ] && echo "numora --report: the page is written, opened and rendered"
exit $((failures > 0))
