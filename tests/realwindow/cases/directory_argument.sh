# plastedit DIR and plastedit DIR/plast.bdf work on that table as if started
# there; an argument that is neither ends with status 2 after its box.
case_name=directory_argument
. "$(dirname "$0")/../lib.sh"
begin

mkdir -p "$work/start" "$work/west" "$work/east"
cp "$sample" "$work/west/plast.bdf"
at "starting with the directory west"
launch "$work/start" "$work/west"
wait_main
clear_cell 4 1
type_text "73"
click_button Сохранить
with_field "$sample" 1 4 73.00 >"$work/expected"
expect_file "$work/expected" "$work/west/plast.bdf"
close_editor
[ -z "$(ls -A "$work/start")" ] || fail "a file appeared where the program started"

at "starting with east/plast.bdf, a file cut short"
{
  head -c 310 "$sample"
  printf '\r\nshort'
} >"$work/east/plast.bdf"
cp "$work/east/plast.bdf" "$work/cut"
launch "$work/start" "$work/east/plast.bdf"
close_box plastedit Return
wait_main
click_button Сохранить
close_box plastedit Return # the old file is kept as plast.bdf.bak
head -c 310 "$sample" >"$work/expected"
expect_file "$work/expected" "$work/east/plast.bdf"
expect_file "$work/cut" "$work/east/plast.bdf.bak"
close_editor

at "starting with an argument that is no directory"
launch "$work/start" "$work/nowhere"
close_box plastedit Return
expect_exit 2
