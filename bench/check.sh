#!/usr/bin/env bash
# plastbdf check -r over 1,000 directories of 100 records each, against cat
# of the same files: medians of alternating runs, warm cache.
#   bench/check.sh [RUNS]        (build first: cmake --build --preset default)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
runs=${1:-15}
build=$top/build/default

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A realistic table of 100 records, written by the program's own writer.
"$build/bench/fluid_bench" --write-sample="$work/sample.bdf" >/dev/null
mkdir "$work/field"
for i in $(seq -w 1 1000); do
  mkdir "$work/field/$i"
  cp "$work/sample.bdf" "$work/field/$i/plast.bdf"
done
files=("$work"/field/*/plast.bdf)

now() { date +%s%N; }
microseconds() { # command... -> elapsed microseconds
  local start end
  start=$(now)
  "$@" >/dev/null 2>&1 || true
  end=$(now)
  echo $(((end - start) / 1000))
}

# Warm the cache, and make sure the check passes.
cat "${files[@]}" >/dev/null
"$build/plastbdf/plastbdf" check -r "$work/field" >/dev/null 2>"$work/counts" ||
  { cat "$work/counts"; echo "the check failed"; exit 1; }

check_us=() cat_us=()
for i in $(seq "$runs"); do
  check_us+=("$(microseconds "$build/plastbdf/plastbdf" check -r "$work/field")")
  cat_us+=("$(microseconds cat "${files[@]}")")
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
cm=$(median "${check_us[@]}"); km=$(median "${cat_us[@]}")
awk -v c="$cm" -v k="$km" -v n="$runs" -v counts="$(cat "$work/counts")" 'BEGIN {
  printf "check -r of 1000 tables of 100 records (%s), median of %d runs:\n", counts, n
  printf "  plastbdf check %.1f ms, cat %.1f ms\n", c / 1000, k / 1000
  r = c / k
  printf "  ratio %.2f (target 3: %s)\n", r, (r <= 3 ? "met" : "missed")
}'
