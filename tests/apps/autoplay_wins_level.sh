#!/usr/bin/env bash
# The built-in player wins a level headless: the run ends well and the analytics file of its data folder
# reports the level complete.
#   autoplay_wins_level.sh SILKSTRIKE SCENE DATA_DIR
set -uo pipefail
game="$1" scene="$2" data="$3"
rm -rf "$data"
output=$("$game" --headless --autoplay --scene "$scene" --data-dir "$data" 2>&1)
code=$?
if [[ $code -ne 0 ]]; then
    echo "$output" | tail -40
    echo "FAIL: $scene: the run ended with exit code $code"
    exit 1
fi
if ! grep -q '"kind":"level","status":"complete"' "$data/analytics.jsonl" 2>/dev/null; then
    echo "$output" | tail -40
    echo "FAIL: $scene: no level completion in $data/analytics.jsonl"
    exit 1
fi
echo "$output" | grep -E "autoplay: .*rings|completed|ran [0-9]+ frames" || true
echo "ok: the built-in player won $scene"
