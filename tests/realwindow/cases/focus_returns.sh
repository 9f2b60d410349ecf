# After a box that names no cell, the focus is where it was: Удалить запись
# with nothing selected warns, and Space on the same button warns again.
case_name=focus_returns
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "clicking Удалить запись with no record selected"
click_button Удалить
close_box "Повторите ввод" Return
expect_main_has_keyboard
at "pressing Space: the button has the focus still"
keys space
close_box "Повторите ввод" Escape
close_editor
expect_file "$sample"
