#!/usr/bin/env bash
# The game runs headless on its own, with nobody playing: the first level of the list from a fresh data
# folder, for 240 frames. The run ends well, the level reports its start and the log holds no error.
#   headless_level.sh SILKSTRIKE DATA_DIR
set -uo pipefail
game="$1" data="$2"
assets="$(dirname "$0")/../../assets"
source "$(dirname "$0")/web_fighting_common.sh"
level=$(list_levels "$assets/templates/levels_loader.json" | head -1)
[[ -n "$level" ]] || { echo "FAILED: the level list is empty"; exit 1; }
rm -rf "$data"
output=$("$game" --headless --scene "$level" --frames 240 --data-dir "$data" 2>&1)
code=$?
echo "$output" | tail -20
[[ $code -eq 0 ]] || { echo "FAILED: $level: the run ended with exit code $code"; exit 1; }
grep -q '^\[GA EVENT\] - level 1 started$' <<< "$output" || { echo "FAILED: $level: no start report of level 1"; exit 1; }
grep -q '^ran 240 frames' <<< "$output" || { echo "FAILED: $level: the run did not go 240 frames"; exit 1; }
if grep -q '^error' <<< "$output"; then echo "FAILED: $level: an error line"; exit 1; fi
echo "ok: $level ran headless"
