# A column made wider by dragging its header's border keeps its width at the
# next start; without the settings file the columns fit their headers again.
case_name=column_widths
. "$(dirname "$0")/../lib.sh"
begin

settings=$XDG_CONFIG_HOME/plastedit/plastedit.conf
# Types Z1 into Пласт of record 1, found at the given x of the window.
type_into_formation_at() {
  xdotool mousemove --window "$window" "$1" 26 click 1
  keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  type_text "Z1"
  keys ctrl+s
  with_field "$sample" 1 3 Z1 >"$work/expected"
  expect_file "$work/expected"
}

cp "$settings" "$work/widths-of-47" # the session's: every column 47 wide
at "a first start without resizing writes no settings"
rm "$settings"
open_sample
close_editor
[ ! -e "$settings" ] || fail "a settings file was written"
cp "$work/widths-of-47" "$settings"

at "dragging the right border of Месторождение 60 pixels right"
open_sample
xdotool mousemove --window "$window" 142 11 mousedown 1 mousemove --window "$window" 172 11 \
  mousemove --window "$window" 202 11 mouseup 1
wait_until 10 grep -q '^ColWidths=47, 107, 47' "$settings" || fail "the width was not kept"
close_editor
grep -q '^ColWidths=47, 107, 47' "$settings" || fail "the settings hold $(cat "$settings")"

at "the next start has Пласт 60 pixels further right"
open_sample
type_into_formation_at $((1 + 47 + 47 + 107 + 23))
close_editor

at "without the settings file the columns fit their headers"
rm "$settings"
open_sample
import -window "$window" "$work/fitted.png"
borders=($(column_borders "$work/fitted.png" 1))
[ $((borders[1] - borders[0])) -gt 47 ] || fail "Предприятие is not wider than 47: ${borders[*]}"
type_into_formation_at $(((borders[2] + borders[3]) / 2))
close_editor
