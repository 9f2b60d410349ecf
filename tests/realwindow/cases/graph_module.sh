# График draws with a module that the editor loads on first use: installed,
# the editor finds it from its own directory; where the module is missing,
# Ctrl+G tells so in a box, and the editor goes on as before.
case_name=graph_module
. "$(dirname "$0")/../lib.sh"
begin

built=$program

at "installing the build into a prefix of its own"
cmake --install "${BUILD_DIR:?}" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
program=$work/prefix/bin/plastedit
open_sample
at "Ctrl+G in the installed editor"
keys ctrl+g
graph=$(wait_box "График")
wait_until 10 has_keyboard "$graph" || fail "График does not have the keyboard"
keys alt+F4
wait_until 10 is_gone "График" || fail "График did not close"
close_editor

at "Ctrl+G in an editor without its module"
mkdir "$work/alone"
cp "$built" "$work/alone/plastedit"
program=$work/alone/plastedit
open_sample
for attempt in 1 2; do
  at "Ctrl+G without the module, attempt $attempt"
  keys ctrl+g
  close_box plastedit Return
  is_gone "График" || fail "a График window appeared"
  expect_main_has_keyboard
  program_ended && fail "the program ended"
done

at "typing and saving after the refusal"
clear_cell 4 1
type_text "77.5"
keys ctrl+s
with_field "$sample" 1 4 77.50 >"$work/expected"
expect_file "$work/expected"
close_editor
