# A new record filled by answering each warning in turn: after every box the
# offending cell's editor is open with its text selected, so the value is
# typed straight in. The boxes are closed every way a person may.
case_name=guided_fill
. "$(dirname "$0")/../lib.sh"
begin

open_sample
at "adding a record with Новый"
click_button Новый
closers=(Return space Escape click)
values=(85.5 65.3 120 850.5 12.5 1010 1.25 82.4 3.5) # in the order the checks ask
for i in "${!values[@]}"; do
  how=${closers[$((i % 4))]}
  at "saving, warning $((i + 1)) closed with $how, typing ${values[$i]}"
  keys ctrl+s
  close_box "Повторите ввод" "$how"
  expect_main_has_keyboard
  type_text "${values[$i]}"
done
at "the last save"
keys ctrl+s
{
  cat "$sample"
  printf '\r\n'
  record_line "" "" "" 85.5 120 65.3 850.5 -1 12.5 -1 -1 1010 1.25 82.4 3.5
} >"$work/expected"
expect_file "$work/expected"
is_gone "Повторите ввод" || fail "a warning is still open"
close_editor
