# Started from the menu, the editor asks for the table's directory first;
# Cancel ends it with status 0 and nothing written.
case_name=ask_directory
. "$(dirname "$0")/../lib.sh"
begin

mkdir -p "$work/start" "$work/west"
cp "$sample" "$work/west/plast.bdf"
dialog="Каталог таблицы plast.bdf"
at "choosing west in the dialog"
launch "$work/start" --ask-directory
wait_until 20 is_shown "$dialog" || fail "no directory dialog"
wait_until 10 has_keyboard "$(window_named "$dialog")" || fail "the dialog does not have the keyboard"
keys ctrl+a
type_text "$work/west"
keys Return
wait_main
clear_cell 4 2
type_text "33"
keys ctrl+s
with_field "$sample" 2 4 33.00 >"$work/expected"
expect_file "$work/expected" "$work/west/plast.bdf"
close_editor
grep -q "LastDirectory=$work/west" "$XDG_CONFIG_HOME/plastedit/plastedit.conf" ||
  fail "the directory was not remembered"

at "cancelling the dialog"
launch "$work/start" --ask-directory
watch_for_main
wait_until 20 is_shown "$dialog" || fail "no directory dialog"
wait_until 10 has_keyboard "$(window_named "$dialog")" || fail "the dialog does not have the keyboard"
keys Escape
expect_exit 0
! main_appeared || fail "the window appeared"
[ -z "$(ls -A "$work/start")" ] || fail "a file appeared"
