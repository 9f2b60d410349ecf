# Save judges a number as the file will hold it: a PCY typed less than half
# its last decimal above the check table's bound is written as the bound
# itself, so Save refuses it with the PCY warning, the file keeps its bytes,
# and the correction typed at once goes into PCY.
case_name=rounded_value
. "$(dirname "$0")/../lib.sh"
begin

at "deriving the value from PCY's lower bound in the check table"
checks="$(dirname "$sample")/../fluid/RecordChecks.h"
bound=$(sed -n 's/.*{8, CheckKind::OutOfRange, 7, 0, Presence::Always, {\([0-9.]*\), false}.*/\1/p' "$checks")
[ -n "$bound" ] || fail "no lower bound of PCY in $checks"
value=$(LC_ALL=C awk -v b="$bound" 'BEGIN { printf "%.2f", b + 0.04 }')

open_sample
at "typing $value into PCY of record 2 and saving"
clear_cell 7 2
type_text "$value"
click_cell 2 5
click_button Сохранить
close_box "Повторите ввод" Return
expect_main_has_keyboard
expect_file "$sample"
at "typing the correction at once"
type_text "$bound.5"
keys ctrl+s
with_field "$sample" 2 7 "$bound.5" >"$work/expected"
expect_file "$work/expected"
close_editor
