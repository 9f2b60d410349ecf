# Text that an input method commits passes the judgement of a paste: under
# Qt's compose input method, a dead key and a letter typed into Tpl commit
# "á", which is refused with a box; the digits typed before stay.
case_name=input_method
. "$(dirname "$0")/../lib.sh"
begin

export QT_IM_MODULE=compose
open_sample
at "typing 73, then the dead acute and a, into Tpl of record 1"
clear_cell 4 1
type_text "73"
keys dead_acute a
close_box "Повторите ввод" Return
expect_main_has_keyboard
keys ctrl+s
with_field "$sample" 1 4 73.00 >"$work/expected"
expect_file "$work/expected"
at "the same in Предприятие: á is not in Windows-1251"
click_cell 1 2
keys End dead_acute a
close_box "Повторите ввод" Return
expect_main_has_keyboard
close_editor
expect_file "$work/expected"
