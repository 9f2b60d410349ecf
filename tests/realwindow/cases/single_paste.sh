# A text pasted into one cell goes in whole or not at all: abc-1e5 pasted
# into Tpl is refused with a box and changes nothing, while 62,5 goes in as
# 62.5.
case_name=single_paste
. "$(dirname "$0")/../lib.sh"
begin

open_sample
caption="$title — $work/plast.bdf"
at "copying abc-1e5 from Предприятие of record 1, then Esc"
click_cell 1 1
keys ctrl+a
type_text "abc-1e5"
keys ctrl+a ctrl+c Escape
expect_title "$caption"
at "pasting it into Tpl of record 2"
click_cell 4 2
keys ctrl+v
close_box "Повторите ввод" Return
expect_main_has_keyboard
expect_title "$caption"
keys ctrl+s
expect_file "$sample"

at "copying 62,5 and pasting it into Tpl of record 2"
click_cell 1 1
keys ctrl+a
type_text "62,5"
keys ctrl+a ctrl+c Escape
clear_cell 4 2
keys ctrl+v
keys ctrl+s
with_field "$sample" 2 4 62.50 >"$work/expected"
expect_file "$work/expected"
close_editor
