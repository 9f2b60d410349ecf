# Ctrl+Z takes back a typed value and a pasted block, Ctrl+Shift+Z and
# Ctrl+Y do them again, and Save writes what the grid then holds. Taken back,
# Удалить запись puts the record back and the file as it was, byte for byte,
# even one with a line end after its last line; done again, it deletes and
# saves again.
case_name=undo_redo
. "$(dirname "$0")/../lib.sh"
begin

open_sample
caption="$title — $work/plast.bdf"
at "typing 77 into Tpl of record 1, pasting Tpl and Pnas of records 1 and 2 at record 9"
clear_cell 4 1
type_text "77"
select_cells 4 1 5 2
keys ctrl+c
click_cell 4 9
keys ctrl+v
expect_title "$caption*"
keys ctrl+s
with_field "$sample" 1 4 77.00 >"$work/with-77"
with_field "$work/with-77" 9 4 77.00 >"$work/a"
with_field "$work/a" 9 5 98.50 >"$work/b"
with_field "$work/b" 10 4 86.50 >"$work/c"
with_field "$work/c" 10 5 112.00 >"$work/pasted"
expect_file "$work/pasted"
expect_title "$caption"
at "taking back the block and the 77, then doing the 77 again"
keys ctrl+z ctrl+z
expect_title "$caption*"
keys ctrl+shift+z
at "typing 66 into Tpl of record 2 and saving"
clear_cell 4 2
type_text "66"
keys ctrl+s
expect_title "$caption"
with_field "$work/with-77" 2 4 66.00 >"$work/expected-1"
expect_file "$work/expected-1"
at "taking back the 66 and saving"
keys ctrl+z
expect_title "$caption*"
keys ctrl+s
expect_file "$work/with-77"
close_editor

cp "$sample" "$work/writers-form"
cp "$sample" "$work/final-line-end"
printf '\r\n' >>"$work/final-line-end"
without_record "$sample" 3 >"$work/deleted"
for original in writers-form final-line-end; do
  at "deleting record 3 of a table in $original"
  cp "$work/$original" "$work/plast.bdf"
  launch "$work"
  wait_main
  click_cell 4 3
  click_button Удалить
  expect_file "$work/deleted"
  expect_title "$caption"
  at "$original: Ctrl+Z, the record and the file as they were"
  keys ctrl+z
  expect_file "$work/$original"
  expect_title "$caption"
  at "$original: Ctrl+Y, deleted and saved again"
  keys ctrl+y
  expect_file "$work/deleted"
  at "$original: Ctrl+Z, Ctrl+Shift+Z, Ctrl+Z"
  keys ctrl+z
  expect_file "$work/$original"
  keys ctrl+shift+z
  expect_file "$work/deleted"
  keys ctrl+z
  expect_file "$work/$original"
  expect_title "$caption"
  close_editor
  expect_file "$work/$original"
done
