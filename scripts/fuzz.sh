#!/usr/bin/env bash
# Long fuzz runs of the readers of outside bytes (the save file, scene and template files, the remote
# configuration, the settings file, savetool's JSON, the bytes typed into an input field): builds the
# fuzz targets with clang in build-fuzz/, then runs each for SECONDS (all at once, one process each)
# and prints its executions.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default 600 s, every target
#   targets: save save-json scene remote-config settings typed-text
#
# The corpus of each target is kept in build-fuzz/corpus/TARGET and grows from run to run; each run
# starts from fresh seeds too. A finding stops its target and is kept in build-fuzz/findings/TARGET/;
# `build-fuzz/bin/fuzz-TARGET FILE` replays it. Exit 1 when any target found something.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(save save-json scene remote-config settings typed-text)

clangxx="$(command -v clang++ || command -v clang++-14 || true)"
clangc="$(command -v clang || command -v clang-14 || true)"
if [[ -z "$clangxx" || -z "$clangc" ]]; then
    echo "fuzz.sh: needs clang and its libFuzzer runtime (Debian: clang libclang-rt-14-dev)" >&2
    exit 2
fi
out="$ROOT/build-fuzz"
cmake -S "$ROOT/tests/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_C_COMPILER="$clangc" >/dev/null
cmake --build "$out" --parallel "$(nproc)" >/dev/null

run() {
    local name="$1" fuzzer="$out/bin/fuzz-$1"
    local seeds="$out/seeds/$name" corpus="$out/corpus/$name" findings="$out/findings/$name"
    rm -rf "$seeds"
    mkdir -p "$seeds" "$corpus" "$findings"
    "$fuzzer" -silk_seeds="$seeds"
    local args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/")
    # The JSON readers' dictionary; the save file is binary and typed text is anything.
    [[ "$name" != save && "$name" != typed-text ]] && args+=(-dict="$ROOT/tests/fuzz/json.dict")
    local code=0
    "$fuzzer" "${args[@]}" "$corpus" "$seeds" >"$out/$name.log" 2>&1 || code=$?
    local execs
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log")
    if ((code != 0)); then
        echo "fuzz-$name: FINDING after ${execs:-?} executions (log $out/$name.log, reproducer in $findings/)"
        return 1
    fi
    echo "fuzz-$name: $execs executions in $seconds s, corpus $(ls "$corpus" | wc -l) inputs, no finding"
}

pids=()
for t in "${targets[@]}"; do
    run "$t" &
    pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit "$failed"
