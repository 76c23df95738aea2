#!/usr/bin/env bash
# Seeded random input (silkstrike --monkey) over every scene, until a number of events has been
# played: runs from the first scene (a fresh data folder, then the same one again, as a player who
# quits and comes back), from the lobby and from every level scene. A run fails on a crash or a non-zero
# exit, a sanitizer report, an error line in its log (but those tests/fixtures/monkey/expected_errors.txt
# lists: the game's designed answer to bad typed input), or a hang; its seed and command line are printed
# (they play the same run again) and its log kept.
#
#   scripts/monkey.sh [--events N] [--seed S] [--per-run K] [--jobs J] [--bin DIR] [--work DIR]
#     N  events in all (default 100000)      S  first seed (default 1)
#     K  events per run (default 2000)       J  runs at once (default half the cores)
#     DIR  the build's bin folder (default build/bin); WORK where data folders and logs go
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
events=100000 seed=1 perRun=2000 jobs=$(( ($(nproc) + 1) / 2 )) bin="$ROOT/build/bin" work=""
while (($#)); do
    case "$1" in
        --events) events="$2" ;;
        --seed) seed="$2" ;;
        --per-run) perRun="$2" ;;
        --jobs) jobs="$2" ;;
        --bin) bin="$2" ;;
        --work) work="$2" ;;
        *) echo "usage: scripts/monkey.sh [--events N] [--seed S] [--per-run K] [--jobs J] [--bin DIR] [--work DIR]" >&2; exit 2 ;;
    esac
    shift 2
done
game="$bin/silkstrike"
[[ -x "$game" ]] || { echo "monkey.sh: no $game (build first)" >&2; exit 2; }
[[ -n "$work" ]] || work="$(dirname "$bin")/monkey"
rm -rf "$work"
mkdir -p "$work"
# The runs read a copy of the assets: a checkout during a long run does not change the game under it.
cp -r "$ROOT/assets" "$work/assets"

# The start scenes: the first scene (empty for the game's own), the lobby, and the level scenes the
# level list holds plus any other level scene under assets/scenes (the photo studio writes files and
# is left out; boot scenes are reached from the first).
levels=$(tr '\n' ' ' <"$work/assets/templates/levels_loader.json" | grep -o '"levels": *\[[^]]*\]' | grep -o '"[A-Za-z0-9_]*"' | tr -d '"' | grep -v '^levels$')
others=$(ls "$work/assets/scenes" | sed 's/\.json$//' | grep -vxE 'Splash|AppInit|Lobby|SkinPhotos')
starts=("" Lobby $(printf '%s\n' $levels $others | awk '!seen[$0]++'))

# One run: prints "ok EVENTS" or "FAIL reason"; the log stays in $work. Logs are read as text (grep -a)
# whatever bytes were typed into them: grep stops printing at the first line it takes for binary.
run() {
    local s="$1" scene="$2" n="$3" data log
    if [[ -z "$scene" ]]; then
        # Four players who keep coming back, in turn: the runs of one batch that start from the first
        # scene are next in turn, so they never share a folder (one game at a time per data folder).
        data="$work/data-first-$(( (s - seed) / starts_count % 4 ))"
        log="$work/run-$s-first.log"
    else
        data="$work/data-$s"
        log="$work/run-$s-$scene.log"
    fi
    local args=(--headless --monkey "$s" --monkey-events "$n" --data-dir "$data" --assets "$work/assets")
    [[ -n "$scene" ]] && args+=(--scene "$scene")
    timeout 900 "$game" "${args[@]}" >"$log" 2>&1
    local code=$?
    local played
    played=$(sed -n "s/^monkey: seed $s: \([0-9]*\) events played.*/\1/p" "$log" | tail -1)
    local why=""
    if ((code == 124)); then why="hang (killed after 900 s)"
    elif grep -aqE "ERROR: (Address|Leak)Sanitizer|runtime error:|monkey: hang" "$log"; then why="sanitizer report or hang"
    elif ((code != 0)); then why="exit code $code"
    elif grep -a '^error: ' "$log" | grep -aqvEf "$expected"; then why="error line: $(grep -a '^error: ' "$log" | grep -am1 -vEf "$expected")"
    fi
    if [[ -n "$why" ]]; then
        echo "FAIL seed $s${scene:+ scene $scene}: $why; reproduce: $game ${args[*]} (log $log)"
    else
        rm -f "$log"
        echo "ok ${played:-0} seed $s${scene:+ scene $scene}"
    fi
}
export -f run
# Error lines that are the game's designed answer to bad typed input, not faults.
expected="$work/expected_errors"
grep -v '^#' "$ROOT/tests/fixtures/monkey/expected_errors.txt" | grep . >"$expected"
starts_count=${#starts[@]}
export game work expected seed starts_count

total=0 failed=0 runs=0 s="$seed"
start=$(date +%s)
while ((total < events && failed == 0)); do
    batch=()
    for ((j = 0; j < jobs; ++j)); do
        scene="${starts[$(( (s - seed) % ${#starts[@]} ))]}"
        batch+=("$s|$scene")
        s=$((s + 1))
    done
    results=$(printf '%s\n' "${batch[@]}" | xargs -P "$jobs" -I{} bash -c 'IFS="|" read -r a b <<<"{}"; run "$a" "$b" '"$perRun")
    while read -r line; do
        [[ -z "$line" ]] && continue
        runs=$((runs + 1))
        if [[ "$line" == ok* ]]; then
            total=$((total + $(awk '{print $2}' <<<"$line")))
        else
            echo "$line"
            failed=$((failed + 1))
        fi
    done <<<"$results"
done
echo "monkey: $total events in $runs runs from seed $seed (start scenes: first ${starts[*]:1}), $failed failed, $(( $(date +%s) - start )) s"
echo "monkey_events: $total"
echo "monkey_failed_runs: $failed"
((failed == 0))
