#!/usr/bin/env bash
# The editor starts without Qt Charts and Qt Svg, which only its chart
# module needs; the module does need them.
#   tests/cli/StartupLibraries.sh PLASTEDIT CHART_MODULE
set -euo pipefail
needed() { readelf -d "$1" | awk '/\(NEEDED\)/ {gsub(/[][]/, "", $NF); print $NF}'; }
status=0
editor=$(needed "$1") module=$(needed "$2")
for library in libQt6Charts libQt6Svg; do
  if grep -q "^$library\.so" <<<"$editor"; then
    echo "FAIL: $1 needs $library"
    status=1
  fi
  if ! grep -q "^$library\.so" <<<"$module"; then
    echo "FAIL: $2 does not need $library"
    status=1
  fi
done
[ -n "$editor" ] || { echo "FAIL: readelf found no libraries in $1"; status=1; }
exit $status
