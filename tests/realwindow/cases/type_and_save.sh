# Values typed into cells are saved byte for byte, by a click on Сохранить
# and by Ctrl+S; Esc takes back what was typed in a cell.
case_name=type_and_save
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "typing 77.5 into Tpl of record 1 and clicking Сохранить"
clear_cell 4 1
type_text "77.5"
click_button Сохранить
with_field "$sample" 1 4 77.50 >"$work/expected-1"
expect_file "$work/expected-1"

at "typing into Pnas of record 2, Esc, then GN, and Ctrl+S"
click_cell 5 2
type_text "999"
keys Escape Tab End BackSpace BackSpace BackSpace BackSpace BackSpace
type_text "70"
keys ctrl+s
with_field "$work/expected-1" 2 6 70.00 >"$work/expected-2"
expect_file "$work/expected-2"
close_editor
