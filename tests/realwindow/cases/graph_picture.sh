# The context menu of График saves the plot as PNG or SVG, through the file
# dialog, and leaves the table as it is.
case_name=graph_picture
. "$(dirname "$0")/../lib.sh"
begin

# Saves through the menu's entry, the first or the second, as the file.
save_through_menu() { # ENTRY FILE
  xdotool mousemove --window "$graph" 320 150 click 3
  sleep 0.3
  local down
  for down in $(seq "$1"); do keys Down; done
  keys Return
  local dialog
  dialog=$(wait_box "Сохранить график")
  wait_until 10 has_keyboard "$dialog" || fail "the file dialog does not have the keyboard"
  keys ctrl+a
  type_text "$2"
  keys Return
  wait_until 10 is_gone "Сохранить график" || fail "the file dialog did not close"
  wait_until 10 has_keyboard "$graph" || fail "График did not get the keyboard back"
}

open_sample
at "Ctrl+G"
keys ctrl+g
graph=$(wait_box "График")
wait_until 10 has_keyboard "$graph" || fail "График does not have the keyboard"

at "saving as PNG"
save_through_menu 1 "$work/plot.png"
wait_until 10 test -s "$work/plot.png" || fail "no plot.png"
file "$work/plot.png" | grep -q 'PNG image data' || fail "plot.png is $(file -b "$work/plot.png")"

at "saving as SVG, the extension left out"
save_through_menu 2 "$work/plot"
wait_until 10 test -s "$work/plot.svg" || fail "no plot.svg"
grep -q '<svg' "$work/plot.svg" || fail "plot.svg holds no SVG"
grep -q '>Pnas,' "$work/plot.svg" || fail "plot.svg has no axis title"

close_editor
expect_file "$sample"
