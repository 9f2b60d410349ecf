# The window can be maximised and made larger by a drag: the grid shows more
# records and the buttons follow the bottom edge. The next start opens the
# window where and as large as it was left, maximised or not.
case_name=window_size
. "$(dirname "$0")/../lib.sh"
begin

at_geometry() { [ "$(client_geometry)" = "$*" ]; }
at_size() { read -r _ _ w h < <(client_geometry) && [ "$w" -eq "$1" ] && [ "$h" -eq "$2" ]; }
larger() { read -r _ _ w h < <(client_geometry) && [ "$w" -gt 792 ] && [ "$h" -gt 700 ]; }

# Forty records: the design's grid shows 31 of them.
{
  cat "$sample"
  for _ in 2 3 4; do
    printf '\r\n'
    cat "$sample"
  done
} >"$work/forty"
cp "$work/forty" "$work/plast.bdf"
launch "$work"
wait_main
at "the design size"
at_size 792 535 || fail "the window opened at $(client_geometry)"

at "maximising with a double click on the title bar"
toggle_maximised
wait_until 10 is_maximised || fail "the window manager did not maximise it"
wait_until 10 larger || fail "the maximised window is $(client_geometry)"
at "typing into record 38, which only the larger grid shows, and Сохранить at the bottom"
clear_cell 4 38
type_text "44"
click_button Сохранить
with_field "$work/forty" 38 4 44.00 >"$work/expected"
expect_file "$work/expected"

at "restoring, then dragging the corner 100 pixels right and 80 down"
toggle_maximised
wait_until 10 at_size 792 535 || fail "restored to $(client_geometry)"
drag_corner 100 80
wait_until 10 at_size 892 615 || fail "after the drag the window is $(client_geometry)"
at "Новый at the bottom edge adds a record, which Ctrl+S finds empty"
click_button Новый
keys ctrl+s
close_box "Повторите ввод" Return
expect_main_has_keyboard
left=$(client_geometry)
at "Закрыть at the bottom edge, and Не сохранять for the empty record"
close_editor_unsaved
expect_file "$work/expected"

at "the next start opens where and as large as the window was left"
launch "$work"
wait_main
wait_until 10 at_geometry "$left" || fail "it opened at $(client_geometry), not $left"
at "maximised, closed and opened again"
toggle_maximised
wait_until 10 is_maximised || fail "the window manager did not maximise it"
keys alt+F4
expect_exit 0
launch "$work"
wait_main
wait_until 10 is_maximised || fail "the window did not open maximised"
at "restored, it goes back to where it was left before"
toggle_maximised
wait_until 10 at_geometry "$left" || fail "restored to $(client_geometry), not $left"
close_editor
expect_file "$work/expected"
