#!/usr/bin/env bash
# A bounded fuzz run for CTest: fresh seeds and corpus, a fixed number of inputs from a fixed seed, so
# the run repeats. A finding fails the test and is kept in WORKDIR/findings/ as a reproducer
# (run the fuzzer on that file to see it again).
#   run_bounded.sh FUZZER WORKDIR RUNS [DICT]
set -euo pipefail
fuzzer="$1" work="$2" runs="$3" dict="${4:-}"
rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus" "$work/findings"
"$fuzzer" -silk_seeds="$work/seeds"
args=(-seed=1 -runs="$runs" -timeout=10 -print_final_stats=1 -artifact_prefix="$work/findings/")
[[ -n "$dict" ]] && args+=(-dict="$dict")
set +e
"$fuzzer" "${args[@]}" "$work/corpus" "$work/seeds" >"$work/log" 2>&1
code=$?
set -e
execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
if ((code != 0)); then
    tail -n 60 "$work/log"
    echo "$(basename "$fuzzer"): finding after ${execs:-?} executions; reproducer in $work/findings/"
    exit 1
fi
echo "$(basename "$fuzzer"): ${execs} executions, no finding"
