#!/usr/bin/env bash
# Runs both programs' --help, --version and wrong command lines with no
# display at all: each must answer on its stream, the other stream silent,
# with its exit status.
#   tests/cli/WithoutDisplay.sh PLASTEDIT PLASTBDF VERSION
set -uo pipefail
plastedit=$1 plastbdf=$2 version=$3
failures=0
stderr=$(mktemp)
trap 'rm -f "$stderr"' EXIT

# expect NAME STATUS STDOUT STDERR -- COMMAND...
# STDOUT and STDERR are the whole text of each stream, its last line end
# left out; a final "…" stands for whatever follows. An empty one means that
# the stream must stay silent.
expect() {
  local name=$1 status=$2 out=$3 err=$4
  shift 5
  local got_out got_err got_status
  got_out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>"$stderr")
  got_status=$?
  got_err=$(cat "$stderr")
  if [ "$got_status" != "$status" ] || ! matches "$got_out" "$out" || ! matches "$got_err" "$err"; then
    echo "FAIL $name: status $got_status (want $status)"
    echo "  stdout: $got_out"
    echo "  (want): $out"
    echo "  stderr: $got_err"
    echo "  (want): $err"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# matches GOT WANTED: the whole text, or its start before a final "…".
matches() {
  local got=$1 wanted=$2
  if [[ "$wanted" == *… ]]; then
    wanted=${wanted%…}
    [ -n "$wanted" ] && [ "${got:0:${#wanted}}" = "$wanted" ]
  else
    [ "$got" = "$wanted" ]
  fi
}

help_of() { printf '%s\n%s' "$1" "Справка: $2 --help"; }

expect "plastedit --version" 0 "plastedit $version" "" -- "$plastedit" --version
expect "plastedit --help" 0 "Использование: plastedit…" "" -- "$plastedit" --help
expect "plastedit wrong option" 2 "" \
  "$(help_of "plastedit: неизвестный параметр «--frobnicate»" plastedit)" -- "$plastedit" --frobnicate
expect "plastedit two arguments" 2 "" "$(help_of "plastedit: лишний аргумент «b»" plastedit)" -- \
  "$plastedit" a b
expect "plastedit a directory that is not there" 2 "" \
  "plastedit: «/nonexistent/plast.bdf» — не каталог и не файл plast.bdf в каталоге" -- \
  "$plastedit" /nonexistent/plast.bdf
expect "plastbdf --version" 0 "plastbdf (plastedit) $version" "" -- "$plastbdf" --version
expect "plastbdf --help" 0 "Использование: plastbdf…" "" -- "$plastbdf" --help
expect "plastbdf -h" 0 "$("$plastbdf" --help)" "" -- "$plastbdf" -h
expect "plastbdf wrong option" 2 "" \
  "$(help_of "plastbdf: неизвестный параметр «--frobnicate»" plastbdf)" -- "$plastbdf" --frobnicate
expect "plastbdf check without a path" 2 "" \
  "$(help_of "plastbdf: не указан ни один ПУТЬ" plastbdf)" -- "$plastbdf" check
expect "plastbdf check of a path without a table" 2 "" \
  "$(printf '%s\n%s' "plastbdf: /nonexistent: нет таблицы plast.bdf" \
    "Итого: 0 файлов, 0 записей, с ошибками 0 записей")" -- "$plastbdf" check /nonexistent

# The matching itself: a test that cannot fail is no test.
self_check() {
  local what=$1
  shift
  if "$@"; then
    echo "FAIL the matcher: $what"
    failures=$((failures + 1))
  fi
}
self_check "an empty expectation takes a text" matches "text" ""
self_check "a start takes another text" matches "Использование" "Другое…"
self_check "a whole text takes a longer one" matches "ab" "a"
self_check "a lone … takes anything" matches "x" "…"

[ "$failures" -eq 0 ]
