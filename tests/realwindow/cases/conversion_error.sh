# A cell that is no number: after the error box the cursor is on that cell,
# its editor open with the text selected, and the correction replaces it.
case_name=conversion_error
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "typing 1..2 into Pnas of record 3, moving to record 8, saving"
clear_cell 5 3
type_text "1..2"
click_cell 6 8
click_button Сохранить
close_box plastedit Return
expect_main_has_keyboard
at "typing 95 after the box"
type_text "95"
keys ctrl+s
with_field "$sample" 3 5 95.00 >"$work/expected"
expect_file "$work/expected"

at "typing a formation name of 16 letters into record 6, saving"
click_cell 3 6
type_text "abcdefghijklmnop"
click_cell 5 1
click_button Сохранить
close_box "Повторите ввод" Escape
expect_main_has_keyboard
at "typing a shorter name after the box"
type_text "B7"
keys ctrl+s
with_field "$work/expected" 6 3 B7 >"$work/expected-2"
expect_file "$work/expected-2"
close_editor
