#!/usr/bin/env bash
# The first web-fighting level of the list without the built-in player: nobody taps after the start, so
# the walkers reach the hero and the level is lost (a fail record, the lose screen up). And the enemies'
# walking speed follows the save: the level's ConfigWebFighting holds 1 + the stored extra speed,
# clamped to [0.3, 2].
#   web_fighting_flow.sh SILKSTRIKE SAVETOOL LEVELS_LOADER_JSON WORK_DIR
set -uo pipefail
game=$1
tool=$2
loader=$3
work=$4
source "$(dirname "$0")/web_fighting_common.sh"
level=$(list_levels "$loader" | head -1)
rm -rf "$work"

fail() {
    echo "FAILED: $case: $*"
    [[ -f "$work/$case/log.txt" ]] && tail -30 "$work/$case/log.txt"
    exit 1
}

# run CASE SCRIPT: the level from the save in $work/CASE (or a fresh one), playing SCRIPT.
run() {
    local dir="$work/$1"
    printf '%b' "$2" > "$dir/script.txt"
    timeout 300 "$game" --headless --scene "$level" --script "$dir/script.txt" --data-dir "$dir" > "$dir/log.txt" 2>&1 ||
        fail "exit code $?"
}

case=nobody-taps
mkdir -p "$work/$case"
# The offer of skins to try is declined once it lets the player; then nobody touches the level.
run "$case" "wait 2.2\ntap-ui WebFighting/NewSkinsOffer/NoThanks\nwait 40\ndump $work/$case/dump.json\nquit\n"
grep -q '"kind":"level","status":"fail","level":"1"' "$work/$case/analytics.jsonl" || fail "no level fail record"
grep -q '"status":"complete"' "$work/$case/analytics.jsonl" && fail "the level was completed"
[[ $(shown "$work/$case/dump.json" AfterLevelScreens/LoseScreen) == true ]] || fail "the lose screen is not up"
[[ $(shown "$work/$case/dump.json" AfterLevelScreens/WinScreen) == false ]] || fail "the win screen is up"
echo "$level: lost when nobody taps"

# stored extra speed -> the speed the level's enemies walk at
for row in "0 1" "0.5 1.5" "-0.5 0.5" "1.25 2" "3.5 2" "-0.9 0.3"; do
    read -r extra expected <<<"$row"
    case="extra-speed-$extra"
    mkdir -p "$work/$case"
    save_json 1 0 "$extra" | "$tool" write - "$work/$case/saves.kek" >/dev/null || fail "savetool write"
    run "$case" "frames 2\ndump $work/$case/dump.json\nquit\n"
    speed=$(field "$work/$case/dump.json" ConfigWebFighting enemiesMovementSpeed)
    awk -v got="$speed" -v want="$expected" 'BEGIN { d = got - want; exit !(got != "" && d < 1e-4 && d > -1e-4) }' ||
        fail "enemiesMovementSpeed is ${speed:-missing}, not $expected"
    echo "extra speed $extra: enemies walk at $speed"
done
