#!/usr/bin/env bash
# A shipped web-fighting level, headless, the built-in player at the controls, twice: from a fresh save,
# and from a save of the second pass through the level list, whose stored extra speed makes the enemies
# walk as fast as they ever do. Each run must start and complete the level in analytics, write no
# error, and leave the win screen up.
#   web_fighting_level.sh SILKSTRIKE SAVETOOL LEVELS_LOADER_JSON WORK_DIR LEVEL
set -uo pipefail
game=$1
tool=$2
loader=$3
work=$4
level=$5
source "$(dirname "$0")/web_fighting_common.sh"

fail() {
    echo "FAILED: $level, $case: $*"
    [[ -f "$work/$case/log.txt" ]] && tail -40 "$work/$case/log.txt"
    exit 1
}

levels=$(list_levels "$loader")
position=$(grep -nx "$level" <<<"$levels" | cut -d: -f1)
count=$(wc -l <<<"$levels")
[[ -n "$position" ]] || { echo "FAILED: $level is not in the level list"; exit 1; }

# play CASE LEVEL_NUMBER: one run in $work/CASE, from the save already there (or none).
play() {
    local dir="$work/$case"
    printf 'wait 150\ndump %s\nquit\n' "$dir/dump.json" > "$dir/script.txt"
    timeout 600 "$game" --headless --autoplay --scene "$level" --script "$dir/script.txt" --data-dir "$dir" \
        > "$dir/log.txt" 2>&1
    local code=$?
    [[ $code -eq 0 ]] || fail "exit code $code"
    for status in start complete; do
        grep -q "\"kind\":\"level\",\"status\":\"$status\",\"level\":\"$1\"" "$dir/analytics.jsonl" ||
            fail "no level $status for level $1 in analytics.jsonl"
    done
    grep -q '^error: ' "$dir/log.txt" && fail "errors in the log: $(grep '^error: ' "$dir/log.txt" | head -3)"
    [[ $(shown "$dir/dump.json" AfterLevelScreens/WinScreen) == true ]] || fail "the win screen is not up at the end"
    echo "$level, $case: won ($(grep -c ' is down$' "$dir/log.txt") enemies down, $(grep -c 'evades' "$dir/log.txt") evades)"
}

rm -rf "$work"

case=fresh-save
mkdir -p "$work/$case"
play 1

# The same place in the second pass: level number one list further on, one pass finished, and the
# extra speed of a run of wins, which the enemies' speed clamps.
case=second-pass
mkdir -p "$work/$case"
save_json $((count + position)) 1 2.0 | "$tool" write - "$work/$case/saves.kek" >/dev/null || fail "savetool write"
play $((count + position))
