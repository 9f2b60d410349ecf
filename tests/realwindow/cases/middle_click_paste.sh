# A middle click pastes the selected text as a whole: in a number column a
# text with a letter is refused with a box and nothing goes in, while digits
# and either decimal mark go in.
case_name=middle_click_paste
. "$(dirname "$0")/../lib.sh"
begin

open_sample
tpl_of_record_2() { xdotool mousemove --window "$window" $((1 + 47 + 47 * 3 + 23)) $((4 + 15 + 15 + 7)) click 2; }
at "typing 7a8,5 into Предприятие of record 1 and selecting it"
click_cell 1 1
keys End $(printf 'BackSpace %.0s' $(seq 16))
type_text "7a8,5"
keys ctrl+a
at "pasting it into Tpl of record 2 with the middle button"
click_cell 4 2
tpl_of_record_2
close_box "Повторите ввод" Return
expect_main_has_keyboard
at "typing 78,5 into Предприятие of record 1 and selecting it"
click_cell 1 1
keys ctrl+a
type_text "78,5"
keys ctrl+a
at "emptying Tpl of record 2 and pasting there with the middle button"
clear_cell 4 2
tpl_of_record_2
keys ctrl+s
with_field "$sample" 1 1 "78,5" >"$work/step"
with_field "$work/step" 2 4 78.50 >"$work/expected"
expect_file "$work/expected"
close_editor
