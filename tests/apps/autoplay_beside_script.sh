#!/usr/bin/env bash
# --autoplay with --script: the script's wait does not hold the built-in player back, so after 20 s the
# dump shows the game past the first scene.
#   autoplay_beside_script.sh SILKSTRIKE DATA_DIR
set -euo pipefail
bin="$1"
data="$2"
rm -rf "$data"
mkdir -p "$data"
printf 'wait 20\ndump %s\nquit\n' "$data/dump.json" > "$data/script.txt"
"$bin" --headless --autoplay --script "$data/script.txt" --data-dir "$data"
# Scene entries are the only objects six spaces in; their keys come sorted: "active", then "name".
active=$(grep -A1 '^      "active": true,$' "$data/dump.json" | sed -n 's/^      "name": "\(.*\)",$/\1/p')
echo "active scene after 20 s: ${active:-none}"
[[ -n "$active" && "$active" != "Splash" ]] || { echo "FAILED: the player was held back in the first scene"; exit 1; }
