#!/usr/bin/env bash
# Long fuzz runs of the readers of outside bytes (the save file, scene and template files, the remote
# configuration, the settings file, savetool's JSON, the bytes typed into an input field, the animation
# files, scripts, label text, pictures): builds the fuzz targets with clang in build-fuzz/, then runs
# each for SECONDS (one process each, FUZZ_JOBS of them at once, default half the cores) and prints its
# executions.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default 600 s, every target in tests/fuzz/targets.txt
#
# The corpus of each target is kept in build-fuzz/corpus/TARGET and grows from run to run; each run
# starts from fresh seeds too (with the UI sprites among the pictures' when build/ has made them). A
# finding stops its target and is kept in build-fuzz/findings/TARGET/; `build-fuzz/bin/fuzz-TARGET FILE`
# replays it. Exit 1 when any target found something.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
targets=("$@")
every=$((${#targets[@]} == 0))
jobs="${FUZZ_JOBS:-$(( ($(nproc) + 1) / 2 ))}"
declare -A dicts
while read -r name runs dict; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    dicts[$name]="$dict"
    if ((every)); then targets+=("$name"); fi
done <"$ROOT/tests/fuzz/targets.txt"
for t in "${targets[@]}"; do
    [[ -n "${dicts[$t]:-}" ]] || { echo "fuzz.sh: no target '$t' in tests/fuzz/targets.txt" >&2; exit 2; }
done

clangxx="$(command -v clang++ || command -v clang++-14 || true)"
clangc="$(command -v clang || command -v clang-14 || true)"
if [[ -z "$clangxx" || -z "$clangc" ]]; then
    echo "fuzz.sh: needs clang and its libFuzzer runtime (Debian: clang libclang-rt-14-dev)" >&2
    exit 2
fi
out="$ROOT/build-fuzz"
sprites="$ROOT/build/generated/assets/sprites"
[[ -d "$sprites" ]] || sprites=""
cmake -S "$ROOT/tests/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_C_COMPILER="$clangc" \
    -DSILK_SPRITE_PICTURES="$sprites" >/dev/null
cmake --build "$out" --parallel "$(nproc)" >/dev/null

run() {
    local name="$1" fuzzer="$out/bin/fuzz-$1"
    local seeds="$out/seeds/$name" corpus="$out/corpus/$name" findings="$out/findings/$name"
    rm -rf "$seeds"
    mkdir -p "$seeds" "$corpus" "$findings"
    "$fuzzer" -silk_seeds="$seeds"
    local args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/")
    [[ "${dicts[$name]}" != - ]] && args+=(-dict="$ROOT/tests/fuzz/${dicts[$name]}")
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

failed=0
running=0
for t in "${targets[@]}"; do
    if ((running >= jobs)); then
        wait -n || failed=1
        ((running--))
    fi
    run "$t" &
    ((++running))
done
while ((running > 0)); do
    wait -n || failed=1
    ((running--))
done
exit "$failed"
