#!/usr/bin/env bash
# Times starting a payroll run and calculating it for generated demo employers of 1,000 and
# 10,000 employees (or the sizes given), with a Release build of tolvar-cli.
#   scripts/benchmark-run.sh [N ...]        BUILD=folder to choose the build folder
# The run is cycle week 1 with bi-weekly pay, so the weekly, bi-weekly, semi-monthly 1st/3rd
# and monthly 1st-week employees are paid (about two in three of the generated employees).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$here/build-release}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tolvar-cli -j2 >/dev/null
cli="$build/cli/tolvar-cli"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000)

now() { date +%s.%N; }
declare -A total
printf '%10s %10s %10s %10s   %s\n' employees "start s" "calc s" "total s" "result"
for n in "${sizes[@]}"; do
    dir="$(mktemp -d)"
    "$cli" --data-folder "$dir" init --demo --employees "$n" >/dev/null
    t0=$(now)
    "$cli" --data-folder "$dir" run start --period 2026-03-06 --check-date 2026-03-09 --week 1 --biweekly \
        >"$dir/start.txt" 2>/dev/null
    t1=$(now)
    "$cli" --data-folder "$dir" run calc >"$dir/calc.txt" 2>/dev/null
    t2=$(now)
    start=$(echo "$t1 - $t0" | bc -l)
    calc=$(echo "$t2 - $t1" | bc -l)
    total[$n]=$(echo "$t2 - $t0" | bc -l)
    printf '%10s %10.3f %10.3f %10.3f   %s\n' "$n" "$start" "$calc" "${total[$n]}" "$(cat "$dir/calc.txt")"
    rm -rf "$dir"
done
if [ -n "${total[1000]:-}" ] && [ -n "${total[10000]:-}" ]; then
    ratio=$(echo "${total[10000]} / ${total[1000]}" | bc -l)
    printf 'ten times the employees took %.1f times the time (target: at most 12); 10,000 in %.2f s (target: under 5)\n' \
        "$ratio" "${total[10000]}"
fi
