# With another program's window active, one click on a cell opens its editor.
case_name=click_when_inactive
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "activating another program's window"
xmessage -geometry +0+0 "another program" &
other=$!
wait_until 10 is_shown xmessage || fail "xmessage did not appear"
wait_until 10 has_keyboard "$(window_named xmessage)" || fail "xmessage did not get the keyboard"
at "one click on Tpl of record 2, then typing"
clear_cell 4 2
type_text "33"
keys ctrl+s
with_field "$sample" 2 4 33.00 >"$work/expected"
expect_file "$work/expected"
kill "$other"
close_editor
