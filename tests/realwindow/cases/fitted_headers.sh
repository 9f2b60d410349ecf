# At the first start, with no settings, every column is as wide as its
# header needs and no narrower than the design's 47 pixels: each header shows
# as whole as it does in a column of 150 pixels, and the cells' texts widen
# no column.
case_name=fitted_headers
. "$(dirname "$0")/../lib.sh"
begin

settings=$XDG_CONFIG_HOME/plastedit/plastedit.conf
# Shoots the client once its grid shows an empty row 11 below the ten
# records, with the lines of all fifteen columns; sets borders.
shoot_columns() { # IMAGE
  drawn() {
    import -window "$window" "$1" 2>/dev/null || return 1
    borders=($(column_borders "$1" 11))
    [ ${#borders[@]} -ge 16 ]
  }
  wait_until 10 drawn "$1" || fail "the grid shows ${#borders[@]} column lines: ${borders[*]}"
}
# Sets ink to the width of the text in each column of a row.
measure_ink() { # IMAGE ROW
  ink=()
  local c first last
  for c in $(seq 15); do
    read -r first last < <(row_ink "$1" "${borders[c - 1]}" "${borders[c]}" "$2")
    ink[c]=$((last - first + 1))
  done
}

at "the first start, maximised so that every column shows"
rm "$settings"
open_sample
keys ctrl+n # an empty row, whose lines show where each column ends
toggle_maximised
wait_until 10 is_maximised || fail "the window was not maximised"
shoot_columns "$work/first.png"
first_borders=("${borders[@]}")
measure_ink "$work/first.png" 0
first_ink=("${ink[@]}")
keys alt+F4
wait_question >/dev/null
keys Tab space # Не сохранять: the empty row goes
expect_exit 0
cmp -s "$sample" "$work/plast.bdf" || fail "the file changed"

at "the same headers in columns of 150 pixels"
printf '[FormNas]\nColWidths=%s\n' "$(printf '150, %.0s' $(seq 14))150" >>"$settings"
open_sample
is_maximised || fail "the window did not open maximised as it was left"
keys ctrl+n
shoot_columns "$work/wide.png"
measure_ink "$work/wide.png" 0
wide_ink=("${ink[@]}")
read -r first last < <(row_ink "$work/wide.png" "${borders[0]}" "${borders[1]}" 3)
widest_cell=$((last - first + 1)) # Самотлорнефтегаз, record 3
keys alt+F4
wait_question >/dev/null
keys Tab space # Не сохранять: the empty row goes
expect_exit 0

at "comparing the first start's columns with their headers"
echo "columns at the first start: ${first_borders[*]}"
for c in $(seq 15); do
  width=$((first_borders[c] - first_borders[c - 1]))
  echo "column $c: $width pixels, its header ${first_ink[c - 1]} pixels of ink, whole ${wide_ink[c - 1]}"
  [ "$width" -ge 47 ] || fail "column $c is $width pixels, narrower than the design's 47"
  [ "${first_ink[c - 1]}" -eq "${wide_ink[c - 1]}" ] ||
    fail "the header of column $c is cut: ${first_ink[c - 1]} pixels of its ${wide_ink[c - 1]} show"
done
for c in 3 4 14 15; do # Пласт, Tpl, С; Ym, %; Ya, %
  [ $((first_borders[c] - first_borders[c - 1])) -eq 47 ] ||
    fail "column $c, whose header fits in 47 pixels, is wider"
done
[ $((first_borders[1] - first_borders[0])) -lt "$widest_cell" ] ||
  fail "column 1 is as wide as its widest cell ($widest_cell pixels of text)"
