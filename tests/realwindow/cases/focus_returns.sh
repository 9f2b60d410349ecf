# After a box that names no cell, the keyboard is back in the grid, never on
# the button: Удалить запись with nothing selected warns, Space then runs it
# not again, and what is typed goes into the grid's current cell.
case_name=focus_returns
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "clicking Удалить запись with no record selected"
click_button Удалить
close_box "Повторите ввод" Return
expect_main_has_keyboard
at "pressing Space: no second warning"
keys space
sleep 0.5
is_gone "Повторите ввод" || fail "Space pressed Удалить запись again"
at "typing a name into the current cell and saving"
keys ctrl+a
type_text "Zapad"
keys ctrl+s
with_field "$sample" 1 1 Zapad >"$work/expected"
expect_file "$work/expected"
close_editor
expect_file "$work/expected"
