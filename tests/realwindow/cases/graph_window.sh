# Ctrl+G opens График with a point per record; a record that stands apart
# is drawn apart, a click on its point puts the cursor on it in the main
# window, and the plot follows the value typed there.
case_name=graph_window
. "$(dirname "$0")/../lib.sh"
begin

record_colour=31,119,180 apart_colour=214,39,40
# Prints the centre "X Y" of each point of a colour in the plot, one a line;
# the legend's markers, below the plot, are left out.
points_of() { # R,G,B
  xdotool windowraise "$graph" # the main window may be in front, with the keyboard
  import -window "$graph" "$work/graph.png" 2>/dev/null
  local height
  height=$(identify -format %h "$work/graph.png")
  convert "$work/graph.png" -fill black +opaque "rgb($1)" -fill white -opaque "rgb($1)" \
    -define connected-components:verbose=true -connected-components 8 null: |
    awk -v below=$((height - 80)) \
      'NR > 1 && $NF ~ /255/ { split($3, c, ","); if (c[2] < below) printf "%d %d\n", c[1], c[2] }'
}
points_are() { [ "$(points_of "$1" | wc -l)" -eq "$2" ]; }
expect_points() { # RECORD_POINTS APART_POINTS
  wait_until 10 points_are $record_colour "$1" ||
    fail "$(points_of $record_colour | wc -l) points of records, not $1"
  points_are $apart_colour "$2" || fail "$(points_of $apart_colour | wc -l) points apart, not $2"
}

# Opens График with Ctrl+G; it has the keyboard.
open_graph() {
  keys ctrl+g
  graph=$(wait_box "График")
  wait_until 10 has_keyboard "$graph" || fail "График does not have the keyboard"
}

open_sample
at "Ctrl+G"
open_graph
expect_points 10 0
at "closing График"
keys alt+F4
wait_until 10 is_gone "График" || fail "График did not close"
expect_main_has_keyboard

at "typing GN 542 into record 1 and opening График again"
clear_cell 6 1
type_text "542"
open_graph
expect_points 9 1

at "clicking the point that stands apart"
read -r x y < <(points_of $apart_colour)
xdotool mousemove --window "$graph" "$x" "$y" click 1
expect_main_has_keyboard
is_shown "График" || fail "График closed"

at "typing Pnas 150 where the cursor went"
type_text "150"
expect_points 10 0
keys ctrl+s
with_field "$sample" 1 6 542.00 >"$work/gn"
with_field "$work/gn" 1 5 150.00 >"$work/expected"
expect_file "$work/expected"
close_editor
