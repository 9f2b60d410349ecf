# On a desktop of 800 by 500 logical pixels or more, at any scale, the whole
# window opens on the screen: each of the four buttons works where it is, 23
# pixels above the bottom edge, and the status bar below them shows the hint.
case_name=buttons_on_screen
. "$(dirname "$0")/../lib.sh"
begin

# Tells whether the status bar, the client's bottom 19 pixels, shows text.
status_shows_text() {
  import -window "$window" "$work/status.png" 2>/dev/null || return 1
  local dark
  dark=$(convert "$work/status.png" -gravity south -crop "x$((15 * scale))+0+$((2 * scale))" +repage \
    -colorspace gray -threshold 50% -negate -format '%[fx:mean*w*h]' info:)
  [ "${dark%.*}" -gt 20 ]
}
status_is_empty() { ! status_shows_text; }

open_sample
at "measuring the window against the screen"
read -r sw sh < <(screen_size)
read -r x y w h < <(client_geometry)
read -r left right top bottom < <(frame_extents)
echo "screen ${sw}x$sh at scale $scale, client ${w}x$h at $x,$y"
[ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] || fail "the frame starts off the screen"
[ $((x + w + right)) -le "$sw" ] && [ $((y + h + bottom)) -le "$sh" ] || fail "the frame ends off the screen"
for button in "334 75" "418 94" "520 75" "643 87"; do
  read -r bx bw <<<"$button"
  [ $(((bx + bw) * scale)) -le "$w" ] || fail "the button at $bx is right of the client"
done
[ $((h - 43 * scale)) -ge $((4 * scale)) ] || fail "the buttons are above the grid"

at "the status bar shows the selected column's hint"
click_cell 4 1
xdotool mousemove --window "$window" $((200 * scale)) $((100 * scale))
wait_until 10 status_shows_text || fail "the status bar shows no hint"
xdotool mousemove --window "$window" "$(button_x Закрыть)" "$(button_y)"
wait_until 10 status_is_empty || fail "over a button the status bar still shows text"

at "Сохранить"
clear_cell 4 1
type_text "33"
click_button Сохранить
with_field "$sample" 1 4 33.00 >"$work/saved"
expect_file "$work/saved"
at "Удалить запись on record 2"
click_cell 2 2
click_button Удалить
without_record "$work/saved" 2 >"$work/expected"
expect_file "$work/expected"
at "Новый, then Ctrl+S, which finds the new record empty"
click_button Новый
keys ctrl+s
close_box "Повторите ввод" Return
expect_main_has_keyboard
at "Закрыть, and Не сохранять for the empty record"
close_editor_unsaved
expect_file "$work/expected"
