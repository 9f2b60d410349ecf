# A directory that takes no new file (here an immutable one, on a small file
# system that fills up): the save rewrites the table in place, its old bytes
# first copied to the user's state directory. When the disk fills part-way,
# the box says the file was not written whole and where the old table is;
# the next start tells of the copy again, with the cut table, in its one box.
case_name=rewrite_in_place
. "$(dirname "$0")/../lib.sh"
begin

[ "$(id -u)" -eq 0 ] || skip "mounting a small file system needs root"
fs="$work/fs"
mkdir -p "$fs"
mount -t tmpfs -o size=16k tmpfs "$fs" || skip "no tmpfs can be mounted here"
undo() {
  chattr -i "$fs/table" 2>/dev/null || true
  umount "$fs" 2>/dev/null || true
}
on_exit=undo
mkdir "$fs/table"

at "a table of 26 records, within one page, on a full file system"
for i in $(seq 1 26); do
  [ "$i" -gt 1 ] && printf '\r\n'
  record_line Zapad "Pole $i" "BV$i" 85.5 120 65.3 850.5 -1 12.5 6.2 3.1 1010 1.25 82.4 3.5
done >"$work/old"
cp "$work/old" "$fs/table/plast.bdf"
dd if=/dev/zero of="$fs/filler" bs=4096 2>/dev/null || true
chattr +i "$fs/table" || skip "this file system takes no immutable flag"
touch "$fs/table/probe" 2>/dev/null && fail "the directory still takes new files"

launch "$fs/table"
wait_main
at "adding record 27 and saving"
click_button Новый
values=(85.5 120 65.3 850.5 "" 12.5 6.2 3.1 1010 1.25 82.4 3.5)
for i in "${!values[@]}"; do
  [ -n "${values[$i]}" ] || continue
  click_cell $((i + 4)) 27
  type_text "${values[$i]}"
done
click_button Сохранить
close_box plastedit Return
expect_main_has_keyboard
{
  cat "$work/old"
  printf '\r\n'
  record_line "" "" "" 85.5 120 65.3 850.5 -1 12.5 6.2 3.1 1010 1.25 82.4 3.5
} | head -c 4096 >"$work/expected"
expect_file "$work/expected" "$fs/table/plast.bdf"
copies=("$XDG_STATE_HOME"/plastedit/*.bdf)
[ "${#copies[@]}" -eq 1 ] && [ -f "${copies[0]}" ] || fail "no single copy in the state directory"
expect_file "$work/old" "${copies[0]}"
close_editor_unsaved

at "the next start tells of the cut table and of the copy, in one box"
launch "$fs/table"
close_box plastedit Return
wait_main
close_editor
[ -f "${copies[0]}" ] || fail "the copy went"
