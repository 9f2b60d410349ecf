# On a small screen at twice the scale, the whole frame stays on the screen.
case_name=scaled_screen
. "$(dirname "$0")/../lib.sh"
begin

export QT_SCALE_FACTOR=2
open_sample
at "measuring the frame"
read -r sw sh < <(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
x=$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {print $4}')
y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y:/ {print $4}')
w=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
h=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
[ -n "$bottom" ] || fail "the window manager gave no frame extents"
echo "frame from ($((x - left)), $((y - top))) to ($((x + w + right)), $((y + h + bottom))) on ${sw}x$sh"
[ $((y - top)) -ge 0 ] && [ $((x - left)) -ge 0 ] || fail "the frame starts above or left of the screen"
[ $((y + h + bottom)) -le "$sh" ] && [ $((x + w + right)) -le "$sw" ] || fail "the frame ends below or right of the screen"
at "closing with Alt+F4"
keys alt+F4
expect_exit 0
