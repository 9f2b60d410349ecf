# A directory named on the command line that may not be entered: its box,
# then the program ends with status 1, and the table of the directory it was
# started in is never opened.
case_name=unenterable_directory
. "$(dirname "$0")/../lib.sh"
begin

mkdir -p "$work/start" "$work/locked"
cp "$sample" "$work/start/plast.bdf"
cp "$sample" "$work/locked/plast.bdf"
chmod 000 "$work/locked"
# Root enters any directory: the program runs without that privilege.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --bounding-set=-dac_override,-dac_read_search --)
log=$out/$case_name-$wm.log
for argument in "$work/locked" "$work/locked/plast.bdf"; do
  at "starting in start with $argument"
  (cd "$work/start" && exec "${as_user[@]}" "$program" "$argument") >"$log" 2>&1 &
  pid=$!
  close_box plastedit Return
  expect_exit 1
  is_gone "$title" || fail "the window appeared"
  grep -q "Не удалось перейти в каталог $work/locked" "$log" || fail "the terminal was told: $(cat "$log")"
done
chmod 700 "$work/locked"
expect_file "$sample" "$work/start/plast.bdf"
expect_file "$sample" "$work/locked/plast.bdf"
[ "$(ls -A "$work/start")" = plast.bdf ] || fail "a file appeared where the program started"
