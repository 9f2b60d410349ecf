# Every command without the mouse: Ctrl+Delete deletes the selected record
# and saves, also from the cell editor, where it deletes no word; Ctrl+N
# appends a record, which Ctrl+S then finds empty.
case_name=command_keys
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "Ctrl+Delete in the cell editor of record 3"
click_cell 2 3
keys Home ctrl+Delete
without_record "$sample" 3 >"$work/expected"
expect_file "$work/expected"
expect_main_has_keyboard

at "Ctrl+N, then Ctrl+S"
keys ctrl+n ctrl+s
close_box "Повторите ввод" Return # the new record has no temperature
expect_main_has_keyboard
at "Ctrl+Delete on the new record, where the cursor went"
keys ctrl+Delete
! wait_until 2 is_shown "Повторите ввод" || fail "the empty record is still there"
expect_file "$work/expected" # the same nine records, saved again
at "Ctrl+S passes: the empty record is gone"
keys ctrl+s
! wait_until 2 is_shown "Повторите ввод" || fail "the empty record is still there"
close_editor
expect_file "$work/expected"
