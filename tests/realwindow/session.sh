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
bash "$case_script"
