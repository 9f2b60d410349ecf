# Drives the real editor in a real X session as a person would: xdotool
# clicks and keys, real message boxes, judged by the bytes of the file.
# Sourced by the case scripts, which set case_name and call begin first.
set -euo pipefail
export LC_ALL=C.UTF-8

# The main window's title is this caption, " — " and the table's path, with
# "*" after it while there are unsaved changes.
title="Теплофизические свойства пластовых флюидов"
program=${PROGRAM:?} sample=${SAMPLE:?} out=${OUT:?}
wm=${WINDOW_MANAGER:-openbox}
work= pid= window= watcher= step="start" on_exit=

begin() {
  mkdir -p "$out"
  work=$(mktemp -d -t plastedit-realwindow-XXXXXX)
  trap finish_session EXIT
}

finish_session() {
  local status=$?
  [ -n "$watcher" ] && kill "$watcher" 2>/dev/null || true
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

# The main window, found by its caption before the table's path.
main_window() { xdotool search --onlyvisible --name "^$title — " 2>/dev/null | head -n 1; }
main_shown() { [ -n "$(main_window)" ]; }

# Notes in the background whether a main window shows at any moment while the
# program runs; main_appeared tells, once the program has ended.
watch_for_main() {
  rm -f "$work/main-appeared"
  (
    while kill -0 "$pid" 2>/dev/null; do
      if main_shown; then
        : >"$work/main-appeared"
        break
      fi
      sleep 0.02
    done
  ) &
  watcher=$!
}
main_appeared() {
  [ -n "$watcher" ] && wait "$watcher" 2>/dev/null || true
  watcher=
  [ -e "$work/main-appeared" ]
}

# The main window's title, and a wait for an exact one.
main_title() { xdotool getwindowname "$window" 2>/dev/null; }
title_is() { [ "$(main_title)" = "$1" ]; }
expect_title() {
  wait_until 10 title_is "$1" || fail "the title is \"$(main_title)\", not \"$1\""
}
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
  wait_until 20 main_shown || { program_ended && fail "the program ended first"; fail "no main window"; }
  window=$(main_window)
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

# After a box: the main window has the keyboard again.
expect_main_has_keyboard() {
  wait_until 10 has_keyboard "$window" || fail "the main window did not get the keyboard back"
}

# Grid cells and buttons, in the window's client coordinates: the design's
# logical pixels times the scale. The buttons lie 23 pixels above the bottom
# edge, wherever that is.
scale=${QT_SCALE_FACTOR:-1}
click_cell() { # COLUMN ROW
  xdotool mousemove --window "$window" $(((1 + 47 + 47 * ($1 - 1) + 23) * scale)) \
    $(((4 + 15 + 15 * ($2 - 1) + 7) * scale)) click 1
}
# Selects the block from one cell to another, as a shift-click does.
select_cells() { # COLUMN ROW COLUMN ROW
  click_cell "$1" "$2"
  xdotool keydown shift
  click_cell "$3" "$4"
  xdotool keyup shift
}
# Clicks a number cell and empties it: no number is longer than six.
clear_cell() { # COLUMN ROW
  click_cell "$1" "$2"
  keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
}
button_x() {
  case $1 in
  Сохранить) echo $((371 * scale)) ;; Удалить) echo $((465 * scale)) ;;
  Новый) echo $((557 * scale)) ;; Закрыть) echo $((686 * scale)) ;;
  *) fail "no button $1" ;;
  esac
}
button_y() { xwininfo -id "$window" | awk -v s="$scale" '/Height:/ {print $2 - 33 * s}'; }
click_button() { xdotool mousemove --window "$window" "$(button_x "$1")" "$(button_y)" click 1; }
# Clicks the close box of the window manager's frame, at its top right.
click_close_box() {
  local x y w extents top
  eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {print "x=" $4} /Absolute upper-left Y:/ {print "y=" $4} /Width:/ {print "w=" $2}')"
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')
  top=$(echo "$extents" | cut -d, -f3 | tr -d ' ')
  [ -n "$top" ] && [ "$top" -gt 0 ] || fail "the window has no frame"
  xdotool mousemove $((x + w - 11)) $((y - top / 2 - 1)) click 1
}
double_click_button() {
  xdotool mousemove --window "$window" "$(button_x "$1")" "$(button_y)" click --repeat 2 --delay 90 1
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

# Waits for the question on closing with unsaved changes; prints its box.
wait_question() {
  local box
  box=$(wait_box plastedit)
  wait_until 10 has_keyboard "$box" || fail "the question does not have the keyboard"
  echo "$box"
}

# Closes the window with Закрыть; the program ends with 0.
close_editor() {
  at "closing with Закрыть"
  click_button Закрыть
  expect_exit 0
}

# Closes the window with Закрыть while changes are unsaved: the question,
# then Не сохранять; the program ends with 0.
close_editor_unsaved() {
  at "closing with Закрыть, not saving"
  click_button Закрыть
  wait_question >/dev/null
  keys Tab space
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

# The window's client area on the screen, from the X server: X Y WIDTH HEIGHT.
client_geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
screen_size() { xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }
# The window manager's frame around the client: LEFT RIGHT TOP BOTTOM.
frame_extents() { xprop -id "$window" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}'; }
is_maximised() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }

# Maximises or restores the window as a person does: a double click on its
# title bar.
toggle_maximised() {
  local x y w h left right top bottom
  read -r x y w h < <(client_geometry)
  read -r left right top bottom < <(frame_extents)
  xdotool mousemove $((x + w / 2)) $((y - top / 2)) click --repeat 2 --delay 80 1
}

# Drags the window's bottom right corner by DX, DY with the mouse.
drag_corner() { # DX DY
  local x y w h left right top bottom
  read -r x y w h < <(client_geometry)
  read -r left right top bottom < <(frame_extents)
  local cx=$((x + w - 4)) cy=$((y + h + bottom / 2))
  xdotool mousemove "$cx" "$cy" mousedown 1
  sleep 0.2
  xdotool mousemove $((cx + $1 / 2)) $((cy + $2 / 2))
  sleep 0.2
  xdotool mousemove $((cx + $1)) $((cy + $2))
  sleep 0.2
  xdotool mouseup 1
}

# Prints the x of each vertical grid line that crosses a grid row, in an
# image of the client: the pixel columns of one grey from the row's top to
# its bottom line, left of the first record column included.
column_borders() { # IMAGE ROW
  local top=$((4 + 1 + 15 * $2))
  convert "$1" -crop "x13+0+$top" +repage -colorspace gray -depth 8 txt:- |
    awk -F'[,: ()]+' 'NR > 1 {
        x = $1; v = $3
        if (!(x in low) || v < low[x]) low[x] = v
        if (!(x in high) || v > high[x]) high[x] = v
        if (x > last) last = x
      }
      END {
        for (x = 40; x <= last; x++) if (low[x] == high[x] && high[x] < 230) printf "%d ", x
        print ""
      }'
}

# Prints the first and last x of the dark pixels of a grid row between two
# x, in an image of the client; nothing where no text is. Row 0 is the
# header.
row_ink() { # IMAGE LEFT RIGHT ROW
  convert "$1" -crop "$(($3 - $2 - 1))x13+$(($2 + 1))+$((6 + 15 * $4))" +repage -colorspace gray \
    -depth 8 txt:- |
    awk -F'[,: ()]+' -v from="$(($2 + 1))" 'NR > 1 && $3 < 140 {
        x = $1 + from
        if (first == "" || x < first) first = x
        if (x > last) last = x
      }
      END { if (first != "") print first, last }'
}
