# The directory dialog of a start from the menu speaks Russian whatever the
# locale, and shows the plast.bdf files: choosing one with its Russian
# button opens that table.
case_name=directory_dialog
. "$(dirname "$0")/../lib.sh"
begin

dialog="Каталог таблицы plast.bdf"
mkdir -p "$work/start" "$work/west"
cp "$sample" "$work/west/plast.bdf"
expected=$sample
record=1
for locale in ru_RU.UTF-8 C.UTF-8; do
  export LC_ALL=$locale
  at "under $locale: the dialog's button in English does nothing"
  launch "$work/start" --ask-directory
  wait_until 20 is_shown "$dialog" || fail "no directory dialog"
  wait_until 10 has_keyboard "$(window_named "$dialog")" || fail "the dialog does not have the keyboard"
  keys alt+c # "&Choose" would take the directory it opened in
  ! wait_until 2 is_shown "$title" || fail "the dialog took the English key"
  at "under $locale: Выбрать, by its key Alt+В, takes the file"
  keys ctrl+a
  type_text "$work/west/plast.bdf"
  keys alt+Cyrillic_ve # "&Выбрать"
  wait_main
  at "under $locale: the window works on that table"
  click_cell 4 "$record"
  keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  type_text "3$record"
  keys ctrl+s
  with_field "$expected" "$record" 4 "3$record.00" >"$work/expected-$record"
  expected=$work/expected-$record
  expect_file "$expected" "$work/west/plast.bdf"
  close_editor
  record=$((record + 1))
done
export LC_ALL=C.UTF-8
[ -z "$(ls -A "$work/start")" ] || fail "a file appeared where the program started"
grep -q "LastDirectory=$work/west\$" "$XDG_CONFIG_HOME/plastedit/plastedit.conf" ||
  fail "the table's directory was not remembered"
[ -e "$XDG_CONFIG_HOME/plastedit/QtProject.conf" ] && [ ! -e "$XDG_CONFIG_HOME/QtProject.conf" ] ||
  fail "the dialog's history is not beside the program's settings: $(ls -R "$XDG_CONFIG_HOME")"
