#!/usr/bin/env bash
# A level of the list, headless, the built-in player at the controls, checked as its kind needs; the
# kind comes from the base template its scene instantiates. Every run must start and complete the level
# in analytics with no loss before the win, end well, write no error, and count the level in the save
# (the run then goes on into the next level until it ends).
# - Web fighting: twice, from a fresh save and from a save of the second pass through the level list,
#   whose stored extra speed makes the enemies walk as fast as they ever do; each run shows the win
#   screen. Two minutes of game time each.
# - Climbing: from a fresh save, in 50 s of game time (the climb, the roof fight, the win sequence and
#   the coin screen).
# - Flying: from a fresh save, through touches alone, in two minutes of frames (the longest chase, the
#   win and the screens after it).
#   level_won_by_autoplay.sh SILKSTRIKE SAVETOOL ASSET_DIR WORK_DIR LEVEL
set -uo pipefail
game=$1
tool=$2
assets=$3
work=$4
level=$5
source "$(dirname "$0")/web_fighting_common.sh"
case=""

fail() {
    echo "FAILED: $level${case:+, $case}: $*"
    [[ -n "$case" && -f "$work/$case/log.txt" ]] && tail -40 "$work/$case/log.txt"
    exit 1
}

levels=$(list_levels "$assets/templates/levels_loader.json")
position=$(grep -nx "$level" <<<"$levels" | head -1 | cut -d: -f1)
count=$(wc -l <<<"$levels")
[[ -n "$position" ]] || fail "$level is not in the level list"
scene="$assets/scenes/$level.json"
[[ -f "$scene" ]] || fail "no scene file $scene"
kind=$(level_kind "$scene")
[[ -n "$kind" ]] || fail "the scene instantiates the base template of no level kind"

# play LEVEL_NUMBER ARGS...: one run in $work/$case from the save already there (or none), the game
# given ARGS to bound it; then the checks every kind shares.
play() {
    local number=$1 dir="$work/$case" events="$work/$case/analytics.jsonl"
    shift
    timeout 600 "$game" --headless --autoplay --scene "$level" --data-dir "$dir" "$@" > "$dir/log.txt" 2>&1
    local code=$?
    [[ $code -eq 0 ]] || fail "exit code $code"
    [[ -f "$events" ]] || fail "no analytics.jsonl in the data folder"
    local record='"kind":"level","status":"%s","level":"'$number'"'
    local started done failed
    started=$(grep -n "$(printf "$record" start)" "$events" | head -1 | cut -d: -f1)
    done=$(grep -n "$(printf "$record" complete)" "$events" | head -1 | cut -d: -f1)
    failed=$(grep -n "$(printf "$record" fail)" "$events" | head -1 | cut -d: -f1)
    [[ -n "$started" ]] || fail "no level start for level $number in analytics.jsonl"
    [[ -n "$done" ]] || fail "no level completion for level $number in analytics.jsonl"
    [[ -z "$failed" || "$failed" -gt "$done" ]] || fail "level $number was lost before it was won"
    grep -q '^error: ' "$dir/log.txt" && fail "errors in the log: $(grep '^error: ' "$dir/log.txt" | head -3)"
    local counted
    counted=$("$tool" dump "$dir/saves.kek" | sed -n 's/^ *"levelNumber": \([0-9]*\),$/\1/p')
    [[ -n "$counted" && "$counted" -gt "$number" ]] || fail "the level was not counted (level number ${counted:-missing})"
}

# fresh: a new case folder; second_pass: one with a save of the same place in the second pass (level
# number one list further on, one pass finished, and the extra speed of a run of wins, which the
# enemies' speed clamps).
fresh() {
    case=$1
    mkdir -p "$work/$case"
}
second_pass() {
    fresh "$1"
    save_json $((count + position)) 1 2.0 | "$tool" write - "$work/$case/saves.kek" >/dev/null || fail "savetool write"
}

# web_fight LEVEL_NUMBER: the run for two minutes of game time and the win screen on the way.
web_fight() {
    printf 'wait 120\nquit\n' > "$work/$case/script.txt"
    play "$1" --script "$work/$case/script.txt"
    grep -q "^autoplay: $level won: the win screen is up$" "$work/$case/log.txt" || fail "the win screen never came up"
    local fight
    fight=$(sed -n "1,/^autoplay: $level won/p" "$work/$case/log.txt")
    echo "$level, $case: won ($(grep -c ' is down$' <<<"$fight") enemies down, $(grep -c ' evades ' <<<"$fight") evades)"
}

rm -rf "$work"
case $kind in
    web_fighting)
        fresh fresh-save
        web_fight 1
        second_pass second-pass
        web_fight $((count + position))
        ;;
    climbing)
        fresh fresh-save
        play 1 --frames 3000
        echo "$level, $case: won"
        ;;
    flying)
        fresh fresh-save
        play 1 --frames 7200
        grep -E "autoplay: .*rings|completed|ran [0-9]+ frames" "$work/$case/log.txt"
        echo "$level, $case: won"
        ;;
esac
