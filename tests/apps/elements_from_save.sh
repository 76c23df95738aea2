#!/usr/bin/env bash
# The elemental webs as a level starts from a save written by savetool: on level 4 the selector is hidden
# and the lesson shown; on level 5 the selector shows with its first web selected and the lesson gone; in
# a level with the new-skill screen, that screen offers a web while one is still locked and hides itself
# at once when every web from the second on is open. Every skin is owned, so no offer of skins comes first.
#   elements_from_save.sh SILKSTRIKE SAVETOOL DATA_DIR
set -euo pipefail
bin="$1"
tool="$2"
work="$3"
source "$(dirname "$0")/web_fighting_common.sh"
rm -rf "$work"
mkdir -p "$work"
failed=0

# start SCENE LEVEL OPENED: the scene five frames in, from a save at LEVEL whose web flags from index 1
# on are OPENED (true/false); prints the dump's path.
start() {
    local dir="$work/$1-$2-$3"
    mkdir -p "$dir"
    "$tool" write - "$dir/saves.kek" >/dev/null <<JSON
{"moneyCount": 300, "lastSceneName": "Lobby", "levelNumber": $2, "gameFinishedCounter": 0,
 "skinsProgress": [10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10], "skinsRvProgress": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
 "lastSkinNumber": 0, "elementsForRvOpened": [false, $3, $3, $3, $3, $3],
 "enemiesDopSpeed": 0, "keysForChestsCount": 0, "firstLaunchDate": 5249258304000000000}
JSON
    printf 'frames 5\ndump %s\nquit\n' "$dir/dump.json" > "$dir/script.txt"
    "$bin" --headless --scene "$1" --script "$dir/script.txt" --data-dir "$dir" > "$dir/log.txt" 2>&1 ||
        { echo "FAILED: $1 at level $2 exits $?" >&2; tail -5 "$dir/log.txt" >&2; return 1; }
    echo "$dir/dump.json"
}

# expect DUMP PATH ACTIVE WHAT
expect() {
    local got
    got=$(shown "$1" "$2")
    if [[ "$got" == "$3" ]]; then echo "ok: $4"; else echo "FAILED: $4 ($2 active: ${got:-absent})"; failed=1; fi
}

selector=WebFighting/PlayCanvas/Elements
d=$(start WebFight4 4 false)
expect "$d" "$selector" false "level 4 hides the selector"
expect "$d" ElementTutor true "level 4 shows the lesson"
d=$(start WebFight4 5 false)
expect "$d" ElementTutor false "the lesson hides itself past level 4"
d=$(start WebFight5 5 false)
expect "$d" "$selector" true "level 5 shows the selector"
expect "$d" "$selector/Viewport/Strip/Entry0/Border" true "entry 0 starts selected"
expect "$d" "$selector/Viewport/Strip/Entry1/Border" false "entry 1 is not selected"
d=$(start WebFight7 7 false)
expect "$d" NewSkill true "a locked web is offered on the new-skill screen"
d=$(start WebFight7 7 true)
expect "$d" NewSkill false "with every web open the new-skill screen hides itself at once"
[[ "$(field "$d" GlobalConfig isGameStart)" == true ]] || { echo "FAILED: the level does not take taps after it"; failed=1; }
exit $failed
