#!/usr/bin/env bash
# Runs one real-window case in the X session that xvfb-run gave it, under the
# openbox window manager or with none.
#   session.sh openbox|none CASE_SCRIPT
# The case reads PROGRAM, SAMPLE and OUT from the environment.
set -euo pipefail
export WINDOW_MANAGER=$1
case_script=$2
# Private runtime, settings and state directories: nothing of the user's is
# read or written, and no warning is printed.
XDG_RUNTIME_DIR=$(mktemp -d -t plastedit-runtime-XXXXXX)
XDG_CONFIG_HOME=$(mktemp -d -t plastedit-config-XXXXXX)
XDG_STATE_HOME=$(mktemp -d -t plastedit-state-XXXXXX)
export XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_STATE_HOME
# The user of these sessions has set every column to 47 pixels, so that a case
# finds a cell by its column's number; a case of the first start removes the
# file.
mkdir -p "$XDG_CONFIG_HOME/plastedit"
printf '[FormNas]\nColWidths=%s\n' "$(printf '47, %.0s' $(seq 14))47" \
  >"$XDG_CONFIG_HOME/plastedit/plastedit.conf"
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  rm -rf "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"
}
trap cleanup EXIT
if [ "$WINDOW_MANAGER" = openbox ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  for _ in $(seq 200); do
    managing && break
    sleep 0.05
  done
  managing || { echo "openbox did not start"; exit 1; }
fi
# The first key xdotool sends switches the X server to its keyboard, and
# openbox, told that the keyboard map changed, takes its keys anew: a key of
# a case sent meanwhile, such as Alt+F4, would be lost. A Shift goes first.
xdotool key shift
sleep 0.3
bash "$case_script"
