# A working directory whose path is too long: the error box, then the program
# ends with status 1 and no window.
case_name=startup_failure
. "$(dirname "$0")/../lib.sh"
begin

at "starting in a directory of a 300-character path"
deep=$work
while [ ${#deep} -lt 300 ]; do deep=$deep/directory; done
mkdir -p "$deep"
launch "$deep"
watch_for_main
close_box plastedit Return
expect_exit 1
! main_appeared || fail "the window appeared"
[ ! -e "$deep/plast.bdf" ] || fail "a file was written"
