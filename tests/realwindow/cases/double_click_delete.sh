# A double click on Удалить запись deletes the selected record only.
case_name=double_click_delete
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "selecting record 3 and double-clicking Удалить запись"
click_cell 2 3
double_click_button Удалить
without_record "$sample" 3 >"$work/expected"
expect_file "$work/expected"
# Закрыть is handled after anything the double click queued.
close_editor
expect_file "$work/expected"
