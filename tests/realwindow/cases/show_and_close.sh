# The window shows the records at its designed size, which is no largest
# size; Закрыть, or Enter right after the start, ends the program with status
# 0 and saves nothing.
case_name=show_and_close
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "looking at the window"
geometry=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
[ "$geometry" = 792x535 ] || fail "the window is $geometry, not 792x535"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
[[ $hints != *"maximum size"* ]] || fail "the window may not be made larger: $hints"
import -window "$window" "$work/window.png"
brightness() { convert "$work/window.png" -crop "$1" -colorspace Gray -format '%[fx:mean]' info:; }
record_row=$(brightness 700x8+60+84) # grid row 5: a record
empty_row=$(brightness 700x8+60+234) # grid row 15: below the last record
awk -v r="$record_row" -v e="$empty_row" 'BEGIN { exit !(r < e - 0.02) }' ||
  fail "the record rows show no text ($record_row against $empty_row)"
close_editor
expect_file "$sample"

at "pressing Enter right after the start"
open_sample
keys Return
expect_exit 0
expect_file "$sample"
