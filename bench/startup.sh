#!/usr/bin/env bash
# Start-up of plastedit on a 100-record table against a bare Qt window: the
# time from process start to the first mapped window, and the peak resident
# memory, medians of alternating runs under Xvfb.
#   bench/startup.sh [RUNS]        (build first: cmake --build --preset default)
# With no display it starts itself again under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
runs=${1:-15}
build=$top/build/default
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A private runtime directory, so that the runs print nothing of their own.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A realistic table of 100 records, written by the program's own writer.
"$build/bench/fluid_bench" --write-sample="$work/plast.bdf" >/dev/null

measure() { # program -> "milliseconds kilobytes"
  local log=$work/time.log ms
  ms=$(cd "$work" && /usr/bin/time -v -o "$log" "$build/bench/map_timer" "$1")
  # map_timer's own peak is tiny; time -v reports the largest of its children.
  echo "$ms $(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")"
}

plast_ms=() plast_kb=() bare_ms=() bare_kb=()
for i in $(seq "$runs"); do
  read -r ms kb < <(measure "$build/window/plastedit"); plast_ms+=("$ms"); plast_kb+=("$kb")
  read -r ms kb < <(measure "$build/bench/bare_window"); bare_ms+=("$ms"); bare_kb+=("$kb")
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
pm=$(median "${plast_ms[@]}"); bm=$(median "${bare_ms[@]}")
pk=$(median "${plast_kb[@]}"); bk=$(median "${bare_kb[@]}")
awk -v pm="$pm" -v bm="$bm" -v pk="$pk" -v bk="$bk" -v n="$runs" 'BEGIN {
  printf "start-up to a mapped window, median of %d runs: plastedit %.1f ms, bare window %.1f ms\n", n, pm, bm
  r = pm / bm
  printf "  ratio %.2f (target 1.15: %s)\n", r, (r <= 1.15 ? "met" : "missed")
  printf "peak resident memory: plastedit %.1f MB, bare window %.1f MB\n", pk / 1024, bk / 1024
  d = (pk - bk) / 1024
  printf "  difference %+.1f MB, ratio %.2f (target +5 MB: %s)\n", d, pk / bk, (d <= 5 ? "met" : "missed")
}'
