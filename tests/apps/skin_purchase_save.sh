#!/usr/bin/env bash
# A skin bought in the lobby's collection is saved at once: savetool reads the save back with the skin
# owned (progress 10) and selected, and the next start dresses the lobby hero in it.
#   skin_purchase_save.sh SILKSTRIKE SAVETOOL DATA_DIR
set -euo pipefail
bin="$1"
tool="$2"
data="$3"
rm -rf "$data"
mkdir -p "$data"
# Level 3 opens the collection; 500 coins are the yellow-blue suit's price (catalogue entry 2).
cat > "$data/save.json" <<'JSON'
{"moneyCount": 500, "lastSceneName": "Lobby", "levelNumber": 3, "gameFinishedCounter": 0,
 "skinsProgress": [10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
 "skinsRvProgress": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
 "lastSkinNumber": 0, "elementsForRvOpened": [false, false, false, false, false, false],
 "enemiesDopSpeed": 0, "keysForChestsCount": 0, "firstLaunchDate": 5249258304000000000}
JSON
"$tool" write "$data/save.json" "$data/saves.kek"
cat > "$data/buy.txt" <<'SCRIPT'
wait 2
tap-ui LobbyCanvas/LobbyCollection/SkinsButton
tap-ui LobbyCanvas/LobbyCollection/SkinsCollection/Sheet/Viewport/Strip/Page1/Skins/Skin2/Buy
quit
SCRIPT
"$bin" --headless --scene Lobby --script "$data/buy.txt" --data-dir "$data" > "$data/buy.log"
saved=$("$tool" dump "$data/saves.kek" | tr -d ' \n')
echo "saved: $saved"
for want in '"moneyCount":0,' '"skinsProgress":[10.0,0.0,10.0,' '"lastSkinNumber":2,'; do
    [[ "$saved" == *"$want"* ]] || { echo "FAILED: the save lacks $want"; exit 1; }
done
printf 'wait 2\ndump %s\nquit\n' "$data/lobby.json" > "$data/look.txt"
"$bin" --headless --scene Lobby --script "$data/look.txt" --data-dir "$data" > "$data/look.log"
grep -q '"material": "materials/suit_default_yellow_blue.json"' "$data/lobby.json" ||
    { echo "FAILED: the lobby hero of the next start does not wear the bought suit"; exit 1; }
echo "skin purchase saved and worn after a restart"
