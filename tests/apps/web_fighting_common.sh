# Shared by the scenarios over the level list and the web-fighting ones: the list and its kinds, saves,
# runs and looks into a dump.

# list_levels LEVELS_LOADER_JSON: the level list, one scene name a line, in playing order.
list_levels() {
    sed -n 's/.*"levels": \[\(.*\)\].*/\1/p' "$1" | tr -d ' "' | tr ',' '\n'
}

# level_kind SCENE_FILE: web_fighting, climbing or flying, by the kind's base template the scene
# instantiates; nothing for a scene of no level kind.
level_kind() {
    if grep -q '"templates/webfighting/level_base.json"' "$1"; then
        echo web_fighting
    elif grep -q '"templates/climbing/base.json"' "$1"; then
        echo climbing
    elif grep -q '"templates/flying/level_base.json"' "$1"; then
        echo flying
    fi
}

# save_json LEVEL_NUMBER FINISHED_PASSES EXTRA_SPEED: a save a player could have, no keys held.
save_json() {
    cat <<JSON
{"moneyCount": 300, "lastSceneName": "Lobby", "levelNumber": $1, "gameFinishedCounter": $2,
 "skinsProgress": [10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "skinsRvProgress": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
 "lastSkinNumber": 0, "elementsForRvOpened": [false, false, false, false, false, false],
 "enemiesDopSpeed": $3, "keysForChestsCount": 0, "firstLaunchDate": 5249258304000000000}
JSON
}

# shown DUMP PATH: "true" or "false", whether the object at PATH is active in the dump ("" if absent).
# Object entries sit ten spaces in, their keys sorted: "active", "components", "path".
shown() {
    awk -v want="          \"path\": \"$2\"" '
        /^          "active": / { active = $2; sub(",", "", active) }
        $0 == want { print active; exit }' "$1"
}

# field DUMP TYPE FIELD: the value of FIELD of the first component of TYPE in the dump that has it.
# A component's keys come sorted too: "enabled", "fields", then "type" last.
field() {
    awk -v type="\"type\": \"$2\"" -v name="\"$3\": " '
        $0 ~ ("^ *" name) { value = $0; sub(/^ *"[^"]*": /, "", value); sub(/,$/, "", value) }
        /^ *"type": / { if (index($0, type) && value != "") { print value; exit } value = "" }' "$1"
}
