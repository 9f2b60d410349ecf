# Drives the real editor in a real X session as a person would: xdotool
# clicks and keys, real message boxes, judged by the bytes of the file.
# Sourced by the case scripts, which set case_name and call begin first.
set -euo pipefail
export LC_ALL=C.UTF-8

title="Теплофизические свойства пластовых флюидов"
program=${PROGRAM:?} sample=${SAMPLE:?} out=${OUT:?}
wm=${WINDOW_MANAGER:-openbox}
work= pid= window= step="start" on_exit=

begin() {
  mkdir -p "$out"
  work=$(mktemp -d -t plastedit-realwindow-XXXXXX)
  trap finish_session EXIT
}

finish_session() {
  local status=$?
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$on_exit" ] && "$on_exit" # a case's own undoing, before the scratch goes
  [ -n "$work" ] && rm -rf "$work"
  if [ "$status" -eq 0 ]; then
    echo "PASS $case_name"
  fi
}

# Ends a case that this machine cannot run, as skipped.
skip() {
  echo "SKIP [$case_name]: $*"
  trap - EXIT
  [ -n "$work" ] && rm -rf "$work"
  exit 77
}

# Marks what the case does now, for the failure report.
at() { step=$*; }

fail() {
  echo "FAIL [$case_name, $wm]: at \"$step\": $*"
  local shot
  shot="$out/$case_name-$wm-$(printf '%s' "$step" | tr -c 'A-Za-z0-9' '_').png"
  import -window root "$shot" 2>/dev/null && echo "screenshot of the screen: $shot"
  exit 1
}

# Polls a command until it succeeds, for at most the given seconds.
wait_until() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.05
  done
}

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
is_shown() { [ -n "$(window_named "$1")" ]; }
is_gone() { [ -z "$(window_named "$1")" ]; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# The window that has the keyboard.
focused_window() {
  if [ "$wm" = none ]; then
    xdotool getwindowfocus 2>/dev/null
  else
    xdotool getactivewindow 2>/dev/null
  fi
}
has_keyboard() { [ "$(focused_window)" = "$1" ]; }

# Starts the editor in a directory, with the given arguments; returns at once.
launch() {
  local dir=$1
  shift
  (cd "$dir" && exec "$program" "$@") >"$out/$case_name-$wm.log" 2>&1 &
  pid=$!
}

# Copies the sample table into a fresh directory and opens the editor there.
open_sample() {
  cp "$sample" "$work/plast.bdf"
  launch "$work" "$@"
  wait_main
}

# Waits for the main window and for it to have the keyboard.
wait_main() {
  at "waiting for the main window"
  wait_until 20 is_shown "$title" || { program_ended && fail "the program ended first"; fail "no main window"; }
  window=$(window_named "$title")
  wait_until 10 has_keyboard "$window" || fail "the main window does not have the keyboard"
}

# Waits for a box with this caption; prints its window.
wait_box() {
  wait_until 10 is_shown "$1" || fail "no box \"$1\" appeared"
  window_named "$1"
}

# Closes a box the way a person may: Return, space, Escape or click.
close_box() {
  local caption=$1 how=$2 box
  box=$(wait_box "$caption")
  wait_until 10 has_keyboard "$box" || fail "the box \"$caption\" does not have the keyboard"
  if [ "$how" = click ]; then
    local w h
    w=$(xwininfo -id "$box" | awk '/Width:/ {print $2}')
    h=$(xwininfo -id "$box" | awk '/Height:/ {print $2}')
    xdotool mousemove --window "$box" $((w - 51)) $((h - 24)) click 1 # its OK button
  else
    xdotool key "$how"
  fi
  wait_until 10 is_gone "$caption" || fail "the box \"$caption\" did not close with $how"
}

# Closes a box with a key where another box of the same caption follows it:
# waits for that box's own window to go.
is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
close_box_before_next() {
  local caption=$1 how=$2 box
  box=$(wait_box "$caption")
  wait_until 10 has_keyboard "$box" || fail "the box \"$caption\" does not have the keyboard"
  xdotool key "$how"
  wait_until 10 eval '! is_viewable '"$box" || fail "the box \"$caption\" did not close with $how"
}

# After a box: the main window has the keyboard again.
expect_main_has_keyboard() {
  wait_until 10 has_keyboard "$window" || fail "the main window did not get the keyboard back"
}

# Grid cells and buttons, in the window's client coordinates.
click_cell() { # COLUMN ROW
  xdotool mousemove --window "$window" $((1 + 47 + 47 * ($1 - 1) + 23)) $((4 + 15 + 15 * ($2 - 1) + 7)) click 1
}
button_x() {
  case $1 in
  Сохранить) echo 371 ;; Удалить) echo 465 ;; Новый) echo 557 ;; Закрыть) echo 686 ;;
  *) fail "no button $1" ;;
  esac
}
click_button() { xdotool mousemove --window "$window" "$(button_x "$1")" 502 click 1; }
double_click_button() {
  xdotool mousemove --window "$window" "$(button_x "$1")" 502 click --repeat 2 --delay 90 1
}
type_text() { xdotool type --delay 60 "$1"; }
keys() { xdotool key --delay 60 "$@"; }

# Waits for the program's end and checks its status.
expect_exit() {
  local expected=$1 status=0
  wait_until 20 program_ended || fail "the program did not end"
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq "$expected" ] || fail "the program ended with status $status, not $expected"
}

# Closes the window with Закрыть; the program ends with 0.
close_editor() {
  at "closing with Закрыть"
  click_button Закрыть
  expect_exit 0
}

# Waits until the file holds exactly the expected bytes.
same_bytes() { cmp -s "$1" "$2"; }
expect_file() { # EXPECTED [FILE]
  local file=${2:-$work/plast.bdf}
  if ! wait_until 10 same_bytes "$1" "$file"; then
    echo "expected bytes: $1; the file: $file; first differences:"
    cmp -l "$1" "$file" 2>&1 | head -n 5 || true
    fail "the file does not hold the expected bytes"
  fi
}

# The layout of a line: where each column starts and how wide it is.
field_start=(0 0 26 52 68 75 82 89 96 103 111 119 127 134 141 148)
field_width=(0 25 25 15 6 6 6 6 6 7 7 7 6 6 6 6)

# Prints a file with the field of a record (1-based) replaced, right-aligned.
with_field() { # FILE RECORD COLUMN TEXT
  local offset=$((($2 - 1) * 156 + field_start[$3])) width=${field_width[$3]}
  head -c "$offset" "$1"
  LC_ALL=C printf "%${width}s" "$4"
  tail -c +$((offset + width + 1)) "$1"
}

# Prints a file without one record of its n.
without_record() { # FILE RECORD
  local size records
  size=$(stat -c %s "$1")
  records=$(((size + 2) / 156))
  if [ "$2" -lt "$records" ]; then
    head -c $((($2 - 1) * 156)) "$1"
    tail -c +$(($2 * 156 + 1)) "$1"
  else
    head -c $((($2 - 1) * 156 - 2)) "$1"
  fi
}

# Prints a record line: three texts (Windows-1251 bytes) and twelve numbers.
record_line() {
  LC_ALL=C printf '%25s %25s %15s %6.2f %6.2f %6.2f %6.1f %6.1f %7.3f %7.3f %7.3f %6.1f %6.3f %6.3f %6.3f' "$@"
}
