#!/usr/bin/env bash
# The built-in player wins a level headless: the run ends well and the analytics file of its data folder
# reports the level complete, with no failure before it. The run goes on through the screens after the
# win; FRAMES bounds it.
#   autoplay_wins_level.sh SILKSTRIKE SCENE DATA_DIR FRAMES
set -uo pipefail
game="$1" scene="$2" data="$3" frames="$4"
rm -rf "$data"
output=$("$game" --headless --autoplay --scene "$scene" --frames "$frames" --data-dir "$data" 2>&1)
code=$?
if [[ $code -ne 0 ]]; then
    echo "$output" | tail -40
    echo "FAIL: $scene: the run ended with exit code $code"
    exit 1
fi
events="$data/analytics.jsonl"
done_line=$(grep -n '"kind":"level","status":"complete"' "$events" 2>/dev/null | head -1 | cut -d: -f1)
fail_line=$(grep -n '"kind":"level","status":"fail"' "$events" 2>/dev/null | head -1 | cut -d: -f1)
if [[ -z "$done_line" ]]; then
    echo "$output" | tail -40
    echo "FAIL: $scene: no level completion in $events"
    exit 1
fi
if [[ -n "$fail_line" && "$fail_line" -lt "$done_line" ]]; then
    echo "FAIL: $scene: a level failure came before the win"
    exit 1
fi
echo "$output" | grep -E "autoplay: .*rings|completed|ran [0-9]+ frames" || true
echo "ok: the built-in player won $scene"
