# A viscosity at 50 °C not below the one at standard conditions: the warning
# puts the cursor on Mun50, one of the two values it compares, and the
# correction typed at once clears it at the next Save.
case_name=viscosity_order
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "typing MunCY's value into Mun50 of record 4 and saving"
click_cell 10 4
keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
type_text "12.8"
click_cell 2 1
click_button Сохранить
close_box "Повторите ввод" space
expect_main_has_keyboard
expect_file "$sample"
at "typing 5.5 at once and saving"
type_text "5.5"
keys ctrl+s
with_field "$sample" 4 10 5.500 >"$work/expected"
expect_file "$work/expected"
is_gone "Повторите ввод" || fail "the warning came back"
close_editor
