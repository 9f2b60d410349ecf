# Перечитать in the question about a file another program replaced: the grid
# shows the other program's table and the title no "*"; Ctrl+Z brings the
# edit back with "*", and Save asks again before writing it over their file;
# Ctrl+Shift+Z shows their table again.
case_name=reread_changed_file
. "$(dirname "$0")/../lib.sh"
begin

replace_from_outside() { # the other program writes a new file and renames it over
  cp "$1" "$work/plast.new"
  mv "$work/plast.new" "$work/plast.bdf"
}
# Tells whether the grid shows text in record 10's Месторождение, which only
# our table has.
shows_record_10() {
  import -window "$window" "$work/shot.png" 2>/dev/null || return 2
  [ -n "$(row_ink "$work/shot.png" $((1 + 47 + 47)) $((1 + 47 + 47 * 2)) 10)" ]
}
shows_ten() { shows_record_10; }
shows_nine() {
  local status=0
  shows_record_10 || status=$?
  [ "$status" -eq 1 ]
}

open_sample
caption="$title — $work/plast.bdf"
with_field "$sample" 1 4 33.00 >"$work/a"
without_record "$work/a" 10 >"$work/theirs" # Tpl 33 in record 1, no record 10
with_field "$sample" 1 4 44.00 >"$work/ours"
at "typing 44 into Tpl of record 1, the cursor on record 10"
clear_cell 4 1
type_text "44"
click_cell 6 10
expect_title "$caption*"
wait_until 10 shows_ten || fail "the grid does not show record 10"
at "another program replaces the table; Сохранить, then Перечитать"
replace_from_outside "$work/theirs"
click_button Сохранить
wait_question >/dev/null
keys Tab space
wait_until 10 is_gone plastedit || fail "the question did not close with Перечитать"
expect_main_has_keyboard
expect_title "$caption"
wait_until 10 shows_nine || fail "the grid still shows record 10"
expect_file "$work/theirs"
at "Ctrl+Z brings the edit and record 10 back"
keys ctrl+z
expect_title "$caption*"
wait_until 10 shows_ten || fail "record 10 did not come back"
expect_file "$work/theirs"
at "Сохранить asks again; Записать writes our table"
click_button Сохранить
wait_question >/dev/null
keys Return
wait_until 10 is_gone plastedit || fail "the question did not close with Записать"
expect_file "$work/ours"
expect_title "$caption"
at "Ctrl+Shift+Z shows their table again, and Ctrl+S writes it"
keys ctrl+shift+z
expect_title "$caption*"
wait_until 10 shows_nine || fail "the grid shows record 10"
keys ctrl+s
expect_file "$work/theirs"
expect_title "$caption"
is_gone plastedit || fail "a box came up"
close_editor
