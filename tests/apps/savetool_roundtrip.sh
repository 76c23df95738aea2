#!/usr/bin/env bash
# savetool: write a save from JSON, dump it back, check it, and refuse a damaged copy.
set -euo pipefail
tool="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cat > "$dir/in.json" <<'JSON'
{"moneyCount": 1234, "lastSceneName": "Lobby", "levelNumber": 7, "gameFinishedCounter": 1,
 "skinsProgress": [10, 0.25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.1],
 "skinsRvProgress": [0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3],
 "lastSkinNumber": 2, "elementsForRvOpened": [true, false, false, false, false, true],
 "enemiesDopSpeed": 0.3, "keysForChestsCount": 2, "firstLaunchDate": 5249258304000000000}
JSON
"$tool" write "$dir/in.json" "$dir/saves.kek"
"$tool" check "$dir/saves.kek"
"$tool" dump "$dir/saves.kek" > "$dir/out.json"
for key in '"moneyCount": 1234' '"lastSceneName": "Lobby"' '"levelNumber": 7' '"enemiesDopSpeed": 0.3' '"keysForChestsCount": 2'; do
    grep -q "$key" "$dir/out.json" || { echo "dump lacks $key"; cat "$dir/out.json"; exit 1; }
done
head -c 100 "$dir/saves.kek" > "$dir/short.kek"
if "$tool" check "$dir/short.kek"; then echo "a truncated save was accepted"; exit 1; fi
set +e; "$tool" frobnicate; code=$?; set -e
[[ $code -eq 2 ]] || { echo "usage error gave $code"; exit 1; }
echo "savetool round trip ok"
