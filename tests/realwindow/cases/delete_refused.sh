# Удалить запись is refused while another record holds a name too long for
# the file: the box says so and nothing is deleted. Once the name is
# corrected the same record goes.
case_name=delete_refused
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "typing a formation of 16 letters into record 6, then deleting record 3"
click_cell 3 6
keys End BackSpace BackSpace BackSpace BackSpace
type_text "abcdefghijklmnop"
click_cell 2 3
click_button Удалить
close_box "Повторите ввод" Return
expect_main_has_keyboard
expect_file "$sample"
at "correcting the name, then deleting record 3"
click_cell 3 6
keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
type_text "B7"
click_cell 2 3
click_button Удалить
with_field "$sample" 6 3 B7 >"$work/step"
without_record "$work/step" 3 >"$work/expected"
expect_file "$work/expected"
close_editor
