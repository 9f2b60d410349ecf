# A value that leaves a record's values out of keeping tints the cell of the
# note at once, and taking it back with Ctrl+Z takes the tint away; Save writes the
# value as it would without the note.
case_name=notes_tint
. "$(dirname "$0")/../lib.sh"
begin

# The colour of the pixel at (X, Y) of the main window, as "R,G,B".
pixel() {
  import -window "$window" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -format '%[fx:int(255*p{'"$1,$2"'}.r)],%[fx:int(255*p{'"$1,$2"'}.g)],%[fx:int(255*p{'"$1,$2"'}.b)]' info:
}
tint=255,216,102
# A point of a cell right of its text: column and row as click_cell takes them.
cell_point() { echo $((1 + 47 + 47 * ($1 - 1) + 40)) $((4 + 15 + 15 * ($2 - 1) + 7)); }
tinted() { [ "$(pixel $(cell_point "$1" "$2"))" = "$tint" ]; }
untinted() { ! tinted "$@"; }

open_sample
at "the sample's cells carry no note"
untinted 5 1 || fail "Pnas of record 1 is tinted before any change"
at "typing GN 542 into record 1"
clear_cell 6 1
type_text "542"
wait_until 10 tinted 5 1 || fail "Pnas of record 1 is not tinted: $(pixel $(cell_point 5 1))"
untinted 5 2 || fail "Pnas of record 2 is tinted too"
untinted 4 1 || fail "Tpl of record 1 is tinted too"
at "leaving the cell, then Ctrl+Z"
keys Tab
tinted 5 1 || fail "the tint went as the cursor left the cell"
keys ctrl+z
wait_until 10 untinted 5 1 || fail "Pnas of record 1 is still tinted after Ctrl+Z"
close_editor # taken back to the file's values: nothing to ask
expect_file "$sample"

at "saving GN 542 with its note"
open_sample
clear_cell 6 1
type_text "542"
wait_until 10 tinted 5 1 || fail "Pnas of record 1 is not tinted"
keys ctrl+s
with_field "$sample" 1 6 542.00 >"$work/expected"
expect_file "$work/expected"
tinted 5 1 || fail "the tint went with the save"
close_editor
