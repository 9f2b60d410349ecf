# F1 opens one Справка window, not modal; Esc closes it and the keyboard goes
# back to the main window.
case_name=help_window
. "$(dirname "$0")/../lib.sh"
begin

help_windows() { xdotool search --onlyvisible --name '^Справка$' 2>/dev/null | wc -l; }
one_help() { [ "$(help_windows)" -eq 1 ]; }
no_help() { [ "$(help_windows)" -eq 0 ]; }

open_sample
at "F1 in column 7"
click_cell 7 2
keys F1
wait_until 10 one_help || fail "no Справка window"
wait_until 10 has_keyboard "$(window_named Справка)" || fail "Справка does not have the keyboard"
at "F1 again from column 14 of the main window"
click_cell 14 1
keys F1
wait_until 10 has_keyboard "$(window_named Справка)" || fail "Справка did not come back"
one_help || fail "$(help_windows) Справка windows"
at "Esc in Справка"
keys Escape
wait_until 10 no_help || fail "Справка did not close"
expect_main_has_keyboard
close_editor
expect_file "$sample"

at "F1 right after the start, then Esc and Enter"
open_sample
keys F1
wait_until 10 one_help || fail "no Справка window"
program_ended && fail "F1 ended the program"
wait_until 10 has_keyboard "$(window_named Справка)" || fail "Справка does not have the keyboard"
keys Escape
wait_until 10 no_help || fail "Справка did not close"
expect_main_has_keyboard
keys Return # Закрыть has the focus still
expect_exit 0
