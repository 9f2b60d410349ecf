# A block of cells copied and pasted with the keyboard; a block that does
# not fit is refused with a warning, and the typing goes on in the cell
# where the paste began.
case_name=block_paste
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "selecting Tpl and Pnas of records 1 and 2, Ctrl+C, pasting at record 9"
click_cell 4 1
xdotool keydown shift
click_cell 5 2
xdotool keyup shift
keys ctrl+c
click_cell 4 9
keys ctrl+v
keys ctrl+s
with_field "$sample" 9 4 72.00 >"$work/a"
with_field "$work/a" 9 5 98.50 >"$work/b"
with_field "$work/b" 10 4 86.50 >"$work/c"
with_field "$work/c" 10 5 112.00 >"$work/expected-1"
expect_file "$work/expected-1"

at "copying texts of records 1 and 2, pasting them into numbers at record 5"
click_cell 1 1
xdotool keydown shift
click_cell 2 2
xdotool keyup shift
keys ctrl+c
click_cell 4 5
keys ctrl+v
close_box "Повторите ввод" Return
expect_main_has_keyboard
at "typing into the cell where the paste began"
keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
type_text "55"
keys ctrl+s
with_field "$work/expected-1" 5 4 55.00 >"$work/expected-2"
expect_file "$work/expected-2"
close_editor
