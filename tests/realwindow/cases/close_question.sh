# Closing with unsaved changes asks "Сохранить изменения в таблице?" first,
# whether by Закрыть, Alt+F4 or the close box: Отмена (or Esc) keeps the
# window, Не сохранять ends without saving, Сохранить saves and ends, or keeps
# the window when a check refuses. With nothing unsaved it ends at once. The
# title tells the table's path and, with "*", that changes are unsaved.
case_name=close_question
. "$(dirname "$0")/../lib.sh"
begin

open_sample
caption="$title — $work/plast.bdf"
at "looking at the title"
expect_title "$caption"
at "typing 77 into Tpl of record 1"
clear_cell 4 1
type_text "77"
expect_title "$caption*"
at "taking the 77 back: nothing is unsaved, Закрыть ends at once"
keys ctrl+z
expect_title "$caption"
click_button Закрыть
expect_exit 0
expect_file "$sample"

at "Закрыть with 77 unsaved, then Esc"
open_sample
clear_cell 4 1
type_text "77"
click_button Закрыть
wait_question >/dev/null
keys Escape
wait_until 10 is_gone plastedit || fail "the question did not close"
expect_main_has_keyboard
program_ended && fail "the program ended"
expect_title "$caption*"
at "Alt+F4, then Отмена"
keys alt+F4
box=$(wait_question)
keys Tab Tab space
wait_until 10 is_gone plastedit || fail "the question did not close with Отмена"
program_ended && fail "the program ended"
expect_file "$sample"
at "Alt+F4, then Не сохранять"
keys alt+F4
wait_question >/dev/null
keys Tab space
expect_exit 0
expect_file "$sample"

at "the close box with 77 unsaved, then Сохранить by Enter"
open_sample
clear_cell 4 1
type_text "77"
expect_title "$caption*"
click_close_box
wait_question >/dev/null
keys Return
expect_exit 0
with_field "$sample" 1 4 77.00 >"$work/expected-77"
expect_file "$work/expected-77"

at "Сохранить refused by a check keeps the window, the cursor on the cell"
open_sample
clear_cell 4 2
click_button Закрыть
wait_question >/dev/null
keys Return
close_box "Повторите ввод" Return
expect_main_has_keyboard
program_ended && fail "the program ended"
expect_file "$sample"
at "typing the temperature at once, then Закрыть and Сохранить"
type_text "55"
click_button Закрыть
wait_question >/dev/null
keys Return
expect_exit 0
with_field "$sample" 2 4 55.00 >"$work/expected-55"
expect_file "$work/expected-55"
