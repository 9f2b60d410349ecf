# After Удалить запись, Новый and Сохранить the keyboard is in the grid, never
# on the button: Enter and Space cannot run the command again unseen, a name
# typed right after Новый lands in the new record, and typing after
# Сохранить goes on in the cell.
case_name=keyboard_after_commands
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "deleting record 8, then Enter and Space"
click_cell 4 8
click_button Удалить
without_record "$sample" 8 >"$work/deleted"
expect_file "$work/deleted"
keys Return space Return
sleep 0.5
expect_file "$work/deleted"
at "typing into the cell of the record that took its place"
keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
type_text "33"
keys ctrl+s
with_field "$work/deleted" 8 4 33.00 >"$work/typed"
expect_file "$work/typed"
close_editor

at "copying the numbers of record 1, Новый, Enter, typing a name at once, pasting them"
open_sample
select_cells 4 1 15 1
keys ctrl+c
click_button Новый
keys Return
type_text "Novoe"
keys Tab Tab Tab ctrl+v
keys ctrl+s
head -c 154 "$sample" >"$work/line"
with_field "$work/line" 1 1 Novoe >"$work/a"
with_field "$work/a" 1 2 "" >"$work/b"
with_field "$work/b" 1 3 "" >"$work/new-line"
{
  cat "$sample"
  printf '\r\n'
  cat "$work/new-line"
} >"$work/expected"
expect_file "$work/expected"

at "typing into GN of record 2, Сохранить, then typing on"
clear_cell 6 2
type_text "70"
click_button Сохранить
with_field "$work/expected" 2 6 70.00 >"$work/saved-70"
expect_file "$work/saved-70"
type_text "71"
keys ctrl+s
with_field "$work/expected" 2 6 71.00 >"$work/saved-71"
expect_file "$work/saved-71"
close_editor
