# A number in the file that is not in its format, and a byte that is no
# character of Windows-1251: one box at start tells both before any edit.
# Save then writes the number as it was read, and refuses the text until it
# is corrected, with the cursor on it.
case_name=startup_notice
. "$(dirname "$0")/../lib.sh"
begin

at "starting on a file with 792,5 in a PPY and a byte 0x98 in a formation"
with_field "$sample" 3 8 "792,5" >"$work/step"
with_field "$work/step" 6 3 $'\x98' >"$work/plast.bdf"
cp "$work/plast.bdf" "$work/original"
launch "$work"
close_box plastedit Return
is_gone plastedit || fail "a second box at start"
wait_main
expect_file "$work/original"
at "saving: the formation is refused"
click_cell 5 2
keys ctrl+s
close_box "Повторите ввод" Return
expect_main_has_keyboard
expect_file "$work/original"
at "typing a formation at once and saving"
type_text "B7"
keys ctrl+s
with_field "$work/original" 6 3 B7 >"$work/step"
with_field "$work/step" 3 8 792.0 >"$work/expected"
expect_file "$work/expected"
close_editor
