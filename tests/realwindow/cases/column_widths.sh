# A column made wider by dragging its header's border keeps its width at the
# next start; without the settings file the columns are 47 pixels again.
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

at "a start without resizing writes no settings"
open_sample
close_editor
[ ! -e "$settings" ] || fail "a settings file was written"

at "dragging the right border of Месторождение 60 pixels right"
open_sample
xdotool mousemove --window "$window" 142 11 mousedown 1 mousemove --window "$window" 172 11 \
  mousemove --window "$window" 202 11 mouseup 1
wait_until 10 test -e "$settings" || fail "the width was not kept"
close_editor
grep -q '^ColWidths=47, 107, 47' "$settings" || fail "the settings hold $(cat "$settings")"

at "the next start has Пласт 60 pixels further right"
open_sample
type_into_formation_at $((1 + 47 + 47 + 107 + 23))
close_editor

at "without the settings file the columns are 47 wide"
rm "$settings"
open_sample
type_into_formation_at $((1 + 47 + 47 + 47 + 23))
close_editor
