#!/usr/bin/env bash
# The real game, headless, booting from its first scene over data folders that a hard life leaves
# behind: temporaries of a run killed mid-save, a save that cannot be opened (a folder or a FIFO in its
# place), extreme level counters, damaged saves found twice. Each run must reach the lobby, go into the
# level, pause there (a save point), end on its own, and leave the player's progress where it was.
#   save_boot_scenarios.sh SILKSTRIKE SAVETOOL WORK_DIR
set -uo pipefail
game=$1
tool=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

fail() {
    echo "FAILED: $case: $*"
    [[ -f "$work/$case.log" ]] && cat "$work/$case.log"
    exit 1
}

# save_json MONEY LEVEL COUNTER: a save a player could have.
save_json() {
    cat <<JSON
{"moneyCount": $1, "lastSceneName": "Lobby", "levelNumber": $2, "gameFinishedCounter": $3,
 "skinsProgress": [10, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "skinsRvProgress": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
 "lastSkinNumber": 0, "elementsForRvOpened": [false, false, false, false, false, false],
 "enemiesDopSpeed": 0.25, "keysForChestsCount": 1, "firstLaunchDate": 5249258304000000000}
JSON
}

# A first start: agree and log in on the splash, tap in the lobby, and pause in the level (a save point).
cat > "$work/road.txt" <<'SCRIPT'
android login ok
wait 4.5
tap-ui Canvas/Login/Agreement/Agree
android close agreement
tap-ui Canvas/Login/Start
wait 2
tap 540 640
wait 2
pause
resume
SCRIPT

# boot DATA_DIR: one run from the first scene; its log in $work/$case.log.
boot() {
    # A run that blocks (on a FIFO, say) must fail here, not hang the suite.
    timeout 120 "$game" --headless --script "$work/road.txt" --data-dir "$1" > "$work/$case.log" 2>&1
    local code=$?
    [[ $code -eq 124 ]] && fail "the boot hung"
    [[ $code -eq 0 ]] || fail "exit code $code"
    grep -q "scene loaded: Lobby" "$work/$case.log" || fail "the lobby was never reached"
    # The level the lobby chose: the first scene loaded after it.
    chosen=$(sed -n '/^scene loaded: Lobby$/,$s/^scene loaded: //p' "$work/$case.log" | grep -vx Lobby | head -1)
    [[ -n "$chosen" ]] || fail "the lobby chose no level"
    if grep -q "runtime error" "$work/$case.log"; then fail "the sanitizer reported"; fi
}

# expect_save DATA_DIR KEY...: the save loads and its dump holds every "key": value given.
expect_save() {
    local dir=$1
    shift
    "$tool" dump "$dir/saves.kek" > "$work/$case.json" 2>&1 || fail "the save does not load: $(cat "$work/$case.json")"
    for key in "$@"; do
        grep -qF "$key" "$work/$case.json" || fail "the save lacks $key: $(cat "$work/$case.json")"
    done
}

logged_once() {
    [[ $(grep -c "$1" "$work/$case.log") -eq 1 ]] || fail "\"$1\" is not logged exactly once"
}

case=stale-temporaries
dir="$work/$case"
mkdir -p "$dir"
save_json 4321 2 0 | "$tool" write - "$dir/saves.kek" || fail "savetool write"
for name in saves.kek.tmp.1.0 saves.kek.tmp.77.3 saves.kek.tmp.0123456789abcdef settings.json.tmp.12.0; do
    echo "half a file" > "$dir/$name"
done
echo "not ours" > "$dir/notes.tmp.txt"
boot "$dir"
for name in saves.kek.tmp.1.0 saves.kek.tmp.77.3 saves.kek.tmp.0123456789abcdef settings.json.tmp.12.0; do
    [[ -e "$dir/$name" ]] && fail "$name was left"
done
[[ -e "$dir/notes.tmp.txt" ]] || fail "a file that is not ours was removed"
ls "$dir" | grep -q '\.tmp\.[0-9a-f]' && fail "a temporary of this run was left: $(ls "$dir")"
expect_save "$dir" '"moneyCount": 4321' '"levelNumber": 2' '"keysForChestsCount": 1'
grep -qF "\"lastSceneName\": \"$chosen\"" "$work/$case.json" || fail "the pause in $chosen did not save"

case=folder-in-place
dir="$work/$case"
mkdir -p "$dir/saves.kek"
save_json 900 5 0 | "$tool" write - "$dir/saves.kek/mine" || fail "savetool write"
cp "$dir/saves.kek/mine" "$work/$case.mine"
boot "$dir"
[[ -d "$dir/saves.kek" ]] || fail "the folder in place of the save was moved or replaced"
cmp -s "$dir/saves.kek/mine" "$work/$case.mine" || fail "what the folder holds was changed"
[[ -e "$dir/saves.kek.unreadable" ]] && fail "an unread save was moved aside"
grep -q "it is a folder" "$work/$case.log" || fail "the reason is not logged"
logged_once "not saving"

case=fifo-in-place
dir="$work/$case"
mkdir -p "$dir"
mkfifo "$dir/saves.kek"
boot "$dir"
[[ -p "$dir/saves.kek" ]] || fail "the FIFO in place of the save was moved or replaced"
[[ -e "$dir/saves.kek.unreadable" ]] && fail "an unread save was moved aside"
grep -q "it is not a regular file" "$work/$case.log" || fail "the reason is not logged"
logged_once "not saving"

for counters in "2147483647 2147483647" "5 1073741823" "2147483647 0" "-2147483648 2147483647"; do
    read -r level counter <<<"$counters"
    case="counters-$level-$counter"
    dir="$work/$case"
    mkdir -p "$dir"
    save_json 777 "$level" "$counter" | "$tool" write - "$dir/saves.kek" || fail "savetool write"
    boot "$dir"
    expect_save "$dir" '"moneyCount": 777' "\"levelNumber\": $level"
done

case=damaged-again
dir="$work/$case"
mkdir -p "$dir"
echo "the first damaged save, kept by an earlier run" > "$dir/saves.kek.unreadable"
cp "$dir/saves.kek.unreadable" "$work/$case.first"
save_json 50 3 0 | "$tool" write - "$work/$case.valid" || fail "savetool write"
head -c 120 "$work/$case.valid" > "$dir/saves.kek"
cp "$dir/saves.kek" "$work/$case.second"
boot "$dir"
cmp -s "$dir/saves.kek.unreadable" "$work/$case.first" || fail "the first kept copy was replaced"
cmp -s "$dir/saves.kek.unreadable-2" "$work/$case.second" || fail "the second damaged save was not kept as -2"
expect_save "$dir" '"levelNumber": 1'

echo "every boot reached the lobby and left the save as it should"
