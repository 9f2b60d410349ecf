# A plast.bdf that is a link a save may not write through: told at start,
# refused at Save with nothing written; and the attack of a link planted by
# another user after the table was opened, refused before any question, so
# that no answer lets the save through.
case_name=link_refused
. "$(dirname "$0")/../lib.sh"
begin

at "starting on a link to a file of another name"
mkdir -p "$work/table" "$work/private"
cp "$sample" "$work/private/notes.txt"
ln -s ../private/notes.txt "$work/table/plast.bdf"
launch "$work/table"
close_box plastedit Return # the link that Save would refuse
wait_main
at "typing 44 into Tpl of record 1 and saving"
clear_cell 4 1
type_text "44"
click_button Сохранить
close_box plastedit Return
expect_main_has_keyboard
expect_file "$sample" "$work/private/notes.txt"
[ -L "$work/table/plast.bdf" ] || fail "the link is gone"
[ "$(ls -A "$work/table")" = plast.bdf ] || fail "the table's directory holds $(ls -A "$work/table")"
[ "$(ls -A "$work/private")" = notes.txt ] || fail "the private directory holds $(ls -A "$work/private")"
close_editor_unsaved

at "another user's link to a private file, planted after the start"
rm "$work/table/plast.bdf"
cp "$sample" "$work/table/plast.bdf"
printf 'alias ls="ls --color"\n' >"$work/private/.bashrc"
cp "$work/private/.bashrc" "$work/bashrc-before"
launch "$work/table"
wait_main
clear_cell 4 2
type_text "55"
rm "$work/table/plast.bdf"
ln -s "$work/private/.bashrc" "$work/table/plast.bdf"
chown -h 65534:65534 "$work/table/plast.bdf" 2>/dev/null || true
at "saving, and answering the box with Enter"
keys ctrl+s
close_box plastedit Return
expect_main_has_keyboard
expect_file "$work/bashrc-before" "$work/private/.bashrc"
at "Удалить запись runs into the same refusal"
click_cell 2 3
click_button Удалить
close_box plastedit Return
expect_file "$work/bashrc-before" "$work/private/.bashrc"
[ -L "$work/table/plast.bdf" ] || fail "the link is gone"
close_editor_unsaved
expect_file "$work/bashrc-before" "$work/private/.bashrc"
