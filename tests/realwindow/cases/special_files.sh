# A FIFO named plast.bdf and a write-protected plast.bdf: the box tells, the
# file stays as it was, and the grid keeps what was typed.
case_name=special_files
. "$(dirname "$0")/../lib.sh"
begin

at "starting on a FIFO"
mkfifo "$work/plast.bdf"
launch "$work"
close_box plastedit Return
wait_main
at "filling a new record and saving onto the FIFO"
click_button Новый
values=(85.5 120 65.3 850.5 "" 12.5 6.2 3.1 1010 1.25 82.4 3.5)
for i in "${!values[@]}"; do
  [ -n "${values[$i]}" ] || continue
  click_cell $((i + 4)) 1
  type_text "${values[$i]}"
done
click_button Сохранить
close_box plastedit Return
[ -p "$work/plast.bdf" ] || fail "plast.bdf is no FIFO any more"
[ "$(ls -A "$work")" = plast.bdf ] || fail "the directory holds $(ls -A "$work")"
close_editor_unsaved

at "starting on a write-protected file"
rm "$work/plast.bdf"
cp "$sample" "$work/plast.bdf"
chmod 0444 "$work/plast.bdf"
launch "$work"
wait_main
clear_cell 4 1
type_text "44"
click_button Сохранить
close_box plastedit Return
expect_main_has_keyboard
expect_file "$sample"
[ "$(stat -c %a "$work/plast.bdf")" = 444 ] || fail "the protection changed"
at "allowing the write, then Ctrl+S: the typed value was kept"
chmod 0644 "$work/plast.bdf"
keys ctrl+s
with_field "$sample" 1 4 44.00 >"$work/expected"
expect_file "$work/expected"
close_editor
