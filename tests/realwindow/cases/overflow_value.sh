# A number too large for a double in the file shows as the largest one: the
# start-up box tells that it is not in the file's format, and Save warns
# about its range and puts the cursor there for the correction.
case_name=overflow_value
. "$(dirname "$0")/../lib.sh"
begin

with_field "$sample" 1 4 "1e999" >"$work/plast.bdf"
cp "$work/plast.bdf" "$work/original"
launch "$work"
close_box plastedit Return
wait_main
at "saving, then typing 50 after the warning"
click_cell 2 5
click_button Сохранить
close_box "Повторите ввод" Return
expect_main_has_keyboard
expect_file "$work/original"
type_text "50"
keys ctrl+s
with_field "$sample" 1 4 50.00 >"$work/expected"
expect_file "$work/expected"
close_editor
