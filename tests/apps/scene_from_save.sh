#!/usr/bin/env bash
# --scene starts a scene as it is after boot: from a save written by savetool, the first climbing level
# of the list (its in-level interface shows the level number from the start) shows level 7 wherever the
# level number is shown, and the run-long objects are there.
#   scene_from_save.sh SILKSTRIKE SAVETOOL DATA_DIR
set -euo pipefail
bin="$1"
tool="$2"
data="$3"
assets="$(dirname "$0")/../../assets"
source "$(dirname "$0")/web_fighting_common.sh"
level=""
for name in $(list_levels "$assets/templates/levels_loader.json"); do
    if grep -q '"templates/climbing/base.json"' "$assets/scenes/$name.json"; then level="$name"; break; fi
done
[[ -n "$level" ]] || { echo "FAILED: the level list has no climbing level"; exit 1; }
rm -rf "$data"
mkdir -p "$data"
cat > "$data/save.json" <<'JSON'
{"moneyCount": 300, "lastSceneName": "Lobby", "levelNumber": 7, "gameFinishedCounter": 0,
 "skinsProgress": [10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
 "skinsRvProgress": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
 "lastSkinNumber": 0, "elementsForRvOpened": [false, false, false, false, false, false],
 "enemiesDopSpeed": 0, "keysForChestsCount": 0, "firstLaunchDate": 5249258304000000000}
JSON
"$tool" write "$data/save.json" "$data/saves.kek"
printf 'frames 5\ndump %s\nquit\n' "$data/dump.json" > "$data/script.txt"
"$bin" --headless --scene "$level" --script "$data/script.txt" --data-dir "$data"
captions=$(grep -o '第 [0-9]* 关' "$data/dump.json" | sort -u)
echo "$level: level captions: ${captions:-none}"
[[ "$captions" == "第 7 关" ]] || { echo "FAILED: the level number shown is not the saved one"; exit 1; }
for type in VemroAdManager VemroAnalysis ServerSwitch SaveManager; do
    grep -q "\"type\": \"$type\"" "$data/dump.json" || { echo "FAILED: no $type after --scene"; exit 1; }
done
echo "scene from save ok"
