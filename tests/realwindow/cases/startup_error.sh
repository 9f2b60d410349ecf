# A broken file: the error box comes first; then the window is active with
# Закрыть focused, so Enter ends the program with status 0.
case_name=startup_error
. "$(dirname "$0")/../lib.sh"
begin

at "starting on a file with a short third line"
{
  head -c 310 "$sample"
  printf '\r\nshort\r\n'
  tail -c +313 "$sample"
} >"$work/plast.bdf"
cp "$work/plast.bdf" "$work/expected"
launch "$work"
close_box plastedit Return
wait_main
at "pressing Enter in the window"
keys Return
expect_exit 0
expect_file "$work/expected"
