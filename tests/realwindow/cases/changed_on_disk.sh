# Another program replaces the file while the editor has it open: Save and
# Delete ask before writing over it, with Записать, Перечитать and Отмена;
# Отмена (Esc) keeps the other program's file, Записать (Enter) writes ours.
case_name=changed_on_disk
. "$(dirname "$0")/../lib.sh"
begin

replace_from_outside() { # the other program writes a new file and renames it over
  "$@" >"$work/theirs"
  cp "$work/theirs" "$work/plast.new"
  mv "$work/plast.new" "$work/plast.bdf"
}

open_sample
replace_from_outside without_record "$sample" 10
at "typing 44 into Tpl of record 1, saving, answering Отмена with Esc"
clear_cell 4 1
type_text "44"
click_button Сохранить
close_box plastedit Escape
expect_file "$work/theirs"
at "saving again and answering Записать with Enter"
click_button Сохранить
close_box plastedit Return
with_field "$sample" 1 4 44.00 >"$work/ours"
expect_file "$work/ours"
at "a third save asks nothing"
keys ctrl+s

at "Удалить запись of record 2 after another change from outside"
replace_from_outside without_record "$sample" 9
click_cell 2 2
click_button Удалить
close_box plastedit Escape
expect_file "$work/theirs"
click_button Сохранить
close_box plastedit Return
without_record "$work/ours" 2 >"$work/expected"
expect_file "$work/expected"
close_editor
