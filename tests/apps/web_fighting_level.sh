#!/usr/bin/env bash
# A shipped web-fighting level, headless, the built-in player at the controls, twice: from a fresh save,
# and from a save of the second pass through the level list, whose stored extra speed makes the enemies
# walk as fast as they ever do. Each run must start and complete the level in analytics with no loss
# before the win, write no error, show the win screen, and count the level on the way back to the
# lobby through the screens after it (the run then goes on into the next level until the script ends).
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

# play LEVEL_NUMBER: one run in $work/$case, from the save already there (or none).
play() {
    local dir="$work/$case" events="$work/$case/analytics.jsonl"
    printf 'wait 120\nquit\n' > "$dir/script.txt"
    timeout 600 "$game" --headless --autoplay --scene "$level" --script "$dir/script.txt" --data-dir "$dir" \
        > "$dir/log.txt" 2>&1
    local code=$?
    [[ $code -eq 0 ]] || fail "exit code $code"
    local record='"kind":"level","status":"%s","level":"'$1'"'
    local started done failed
    started=$(grep -n "$(printf "$record" start)" "$events" | head -1 | cut -d: -f1)
    done=$(grep -n "$(printf "$record" complete)" "$events" | head -1 | cut -d: -f1)
    failed=$(grep -n "$(printf "$record" fail)" "$events" | head -1 | cut -d: -f1)
    [[ -n "$started" ]] || fail "no level start for level $1 in analytics.jsonl"
    [[ -n "$done" ]] || fail "no level completion for level $1 in analytics.jsonl"
    [[ -z "$failed" || "$failed" -gt "$done" ]] && : || fail "level $1 was lost before it was won"
    grep -q '^error: ' "$dir/log.txt" && fail "errors in the log: $(grep '^error: ' "$dir/log.txt" | head -3)"
    grep -q "^autoplay: $level won: the win screen is up$" "$dir/log.txt" || fail "the win screen never came up"
    local counted
    counted=$("$tool" dump "$dir/saves.kek" | sed -n 's/^ *"levelNumber": \([0-9]*\),$/\1/p')
    [[ -n "$counted" && "$counted" -gt "$1" ]] || fail "the level was not counted (level number ${counted:-missing})"
    local fight
    fight=$(sed -n "1,/^autoplay: $level won/p" "$dir/log.txt")
    echo "$level, $case: won ($(grep -c ' is down$' <<<"$fight") enemies down, $(grep -c ' evades ' <<<"$fight") evades)"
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
