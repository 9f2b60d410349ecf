# A table that Save would refuse as write-protected says so in the title, at
# once: " (только чтение)" after the path and its "*", judged at the start and
# after each save. Save still refuses it with its message. Mode 0444 stops
# root too, so that the case holds whoever runs it.
case_name=read_only_title
. "$(dirname "$0")/../lib.sh"
begin

cp "$sample" "$work/plast.bdf"
chmod 0444 "$work/plast.bdf"
launch "$work"
wait_main
caption="$title — $work/plast.bdf"
mark=" (только чтение)"
at "the title of a write-protected table"
expect_title "$caption$mark"
at "typing 44 into Tpl of record 1"
clear_cell 4 1
type_text "44"
expect_title "$caption*$mark"
at "Ctrl+S is refused with its message"
keys ctrl+s
close_box plastedit Return
expect_main_has_keyboard
expect_file "$sample"
expect_title "$caption*$mark"
at "the write allowed from outside: Ctrl+S writes, and the mark goes"
chmod 0644 "$work/plast.bdf"
keys ctrl+s
with_field "$sample" 1 4 44.00 >"$work/with-44"
expect_file "$work/with-44"
expect_title "$caption"
at "write-protected from outside: the next save is refused, and the mark comes"
clear_cell 4 2
type_text "55"
chmod 0444 "$work/plast.bdf"
click_button Сохранить
close_box plastedit Return
expect_main_has_keyboard
expect_file "$work/with-44"
expect_title "$caption*$mark"
[ "$(stat -c %a "$work/plast.bdf")" = 444 ] || fail "the protection changed"
close_editor_unsaved
