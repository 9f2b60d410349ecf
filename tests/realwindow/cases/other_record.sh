# A failing check in another record than the one being edited: the
# correction typed after the box lands in the offending record, not in the
# record whose value starts with the same digit.
case_name=other_record
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "emptying Tpl of record 4, editing GN of record 9, saving"
clear_cell 4 4
clear_cell 6 9
type_text "5"
click_button Сохранить
close_box "Повторите ввод" Return
expect_main_has_keyboard
at "typing 81 after the box (record 5 has Tpl 88)"
type_text "81"
keys ctrl+s
with_field "$sample" 4 4 81.00 >"$work/step"
with_field "$work/step" 9 6 5.00 >"$work/expected"
expect_file "$work/expected"

at "emptying Tpl of record 6, deleting record 2: the warning names record 6, now row 5"
clear_cell 4 6
click_cell 2 2
click_button Удалить
close_box "Повторите ввод" space
expect_main_has_keyboard
type_text "61"
keys ctrl+s
with_field "$work/expected" 6 4 61.00 >"$work/step"
without_record "$work/step" 2 >"$work/expected-2"
expect_file "$work/expected-2"
close_editor
