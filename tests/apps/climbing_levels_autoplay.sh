#!/usr/bin/env bash
# The built-in player wins every shipped climbing level (assets/scenes/Climb*.json) headless, each from
# a fresh data folder: the level's completion reaches analytics and no failure comes before it.
#   climbing_levels_autoplay.sh SILKSTRIKE ASSET_DIR DATA_DIR
set -uo pipefail
bin="$1"
assets="$2"
data="$3"
rm -rf "$data"
status=0
count=0
for scene in "$assets"/scenes/Climb*.json; do
    level=$(basename "$scene" .json)
    dir="$data/$level"
    mkdir -p "$dir"
    count=$((count + 1))
    # 50 s of game time: the climb, the roof fight, the win sequence and the coin screen.
    if ! "$bin" --headless --autoplay --scene "$level" --frames 3000 --data-dir "$dir" > "$dir/log.txt" 2>&1; then
        echo "FAILED: $level: the run ended with an error"; tail -5 "$dir/log.txt"; status=1; continue
    fi
    events="$dir/analytics.jsonl"
    done_line=$(grep -n '"kind":"level","status":"complete","level":"1"' "$events" | head -1 | cut -d: -f1)
    fail_line=$(grep -n '"kind":"level","status":"fail","level":"1"' "$events" | head -1 | cut -d: -f1)
    if [[ -z "$done_line" ]]; then
        echo "FAILED: $level: not won"; grep 'GA EVENT\|autoplay' "$dir/log.txt" | tail -5; status=1
    elif [[ -n "$fail_line" && "$fail_line" -lt "$done_line" ]]; then
        echo "FAILED: $level: won only after a loss"; status=1
    else
        echo "$level: won"
    fi
done
[[ "$count" -ge 4 ]] || { echo "FAILED: only $count climbing levels found"; status=1; }
exit $status
