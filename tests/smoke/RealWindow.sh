#!/usr/bin/env bash
# Runs the real program in a real X window (under xvfb-run) on a sample table:
# the window must appear with its records, save a typed value byte for byte,
# and end the program when Закрыть is pressed.
#   RealWindow.sh PROGRAM SAMPLE_FILE OUTPUT_DIRECTORY
set -euo pipefail
program=$1
sample=$2
out=$3
mkdir -p "$out"
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
title="Теплофизические свойства пластовых флюидов"
fail() { echo "FAIL: $*"; exit 1; }

start() {
  cp "$sample" "$work/plast.bdf"
  (cd "$work" && exec "$program") &
  pid=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled '$title' appeared"
  sleep 1 # let it paint
}

# Clicks at a point of the window's client area.
click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.3
}

# Waits for the program to end and checks that it returned 0.
expect_exit() {
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after Закрыть"
  wait "$pid" || fail "the program returned $?"
  pid=
}

# Mean brightness (0 to 1) of a strip of the window.
brightness() {
  convert "$out/window.png" -crop "$1" -colorspace Gray -format '%[fx:mean]' info:
}

# 1. The window shows the records; Закрыть ends the program and saves nothing.
start
import -window "$window" "$out/window.png"
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$geometry" = "792x535" ] || fail "window is $geometry, not 792x535"
record_row=$(brightness 700x8+60+84)   # grid row 5: a record
empty_row=$(brightness 700x8+60+234)  # grid row 15: below the last record
echo "brightness of a record row $record_row, of an empty row $empty_row"
awk -v r="$record_row" -v e="$empty_row" 'BEGIN { exit !(r < e - 0.02) }' ||
  fail "the record rows show no text"
click 686 502 # Закрыть
expect_exit
cmp -s "$sample" "$work/plast.bdf" || fail "closing changed the file"

# 2. A value typed into Tpl of record 1 and saved is in the file, byte for byte.
start
click 213 27 # grid column 4, row 1
xdotool key --window "$window" End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --window "$window" --delay 50 "77.5"
sleep 0.3
click 371 502 # Сохранить
sleep 0.5
expected="$work/expected.bdf"
{ head -c 68 "$sample"; printf ' 77.50'; tail -c +75 "$sample"; } >"$expected"
cmp "$expected" "$work/plast.bdf" || fail "the saved file differs from the expected bytes"
click 686 502
expect_exit
echo "PASS: the real window showed the records, saved 77.5 and closed"
