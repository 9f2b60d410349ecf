#!/usr/bin/env bash
# Runs both programs' --help, --version and a wrong option with no display at
# all: each must answer on its stream with its exit status.
#   tests/cli/WithoutDisplay.sh PLASTEDIT PLASTBDF VERSION
set -uo pipefail
plastedit=$1 plastbdf=$2 version=$3
failures=0
stderr=$(mktemp)
trap 'rm -f "$stderr"' EXIT

# expect NAME STATUS STDOUT-START STDERR-START -- COMMAND...
expect() {
  local name=$1 status=$2 out=$3 err=$4
  shift 5
  local got_out got_err got_status
  got_out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>"$stderr")
  got_status=$?
  got_err=$(cat "$stderr")
  if [ "$got_status" != "$status" ] || [[ "$got_out" != "$out"* ]] || [[ "$got_err" != "$err"* ]]; then
    echo "FAIL $name: status $got_status (want $status)"
    echo "  stdout: $got_out"
    echo "  stderr: $got_err"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect "plastedit --version" 0 "plastedit $version" "" -- "$plastedit" --version
expect "plastedit --help" 0 "Использование: plastedit" "" -- "$plastedit" --help
expect "plastedit wrong option" 2 "" "plastedit: неизвестный параметр «--frobnicate»" -- "$plastedit" --frobnicate
expect "plastedit two arguments" 2 "" "plastedit: лишний аргумент «b»" -- "$plastedit" a b
expect "plastedit a directory that is not there" 2 "" \
  "plastedit: «/nonexistent/plast.bdf» — не каталог и не файл plast.bdf в каталоге" -- \
  "$plastedit" /nonexistent/plast.bdf
expect "plastbdf --version" 0 "plastbdf (plastedit) $version" "" -- "$plastbdf" --version
expect "plastbdf --help" 0 "Использование: plastbdf" "" -- "$plastbdf" --help
expect "plastbdf wrong option" 2 "" "plastbdf: неизвестный параметр «--frobnicate»" -- "$plastbdf" --frobnicate

[ "$failures" -eq 0 ]
