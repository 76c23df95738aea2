#!/usr/bin/env bash
# The road `./play` takes without a display: from a fresh data folder the built-in player wins the first
# three levels, back in the lobby after each, and the save then holds level 4 and the coins of three
# wins (at least 100 each; the player saves up over its first levels instead of shopping).
#   short_road.sh SILKSTRIKE SAVETOOL DATA_DIR
set -euo pipefail
bin="$1"
tool="$2"
data="$3"
rm -rf "$data"
mkdir -p "$data"
"$bin" --headless --autoplay --levels 3 --data-dir "$data" > "$data/log.txt" 2>&1 ||
    { echo "FAILED: exit code $?"; tail -20 "$data/log.txt"; exit 1; }
! grep -q '^error: ' "$data/log.txt" || { echo "FAILED: errors in the log"; grep '^error: ' "$data/log.txt" | head -3; exit 1; }
lobbies=$(grep -c '^autoplay: in scene Lobby$' "$data/log.txt")
[[ "$lobbies" -eq 4 ]] || { echo "FAILED: the lobby came up $lobbies times, not 4 (boot and after each level)"; exit 1; }
saved=$("$tool" dump "$data/saves.kek")
level=$(sed -n 's/^ *"levelNumber": \([0-9]*\),$/\1/p' <<<"$saved")
money=$(sed -n 's/^ *"moneyCount": \([0-9]*\),$/\1/p' <<<"$saved")
[[ "$level" == 4 ]] || { echo "FAILED: the save holds level ${level:-none}, not 4"; exit 1; }
[[ -n "$money" && "$money" -ge 300 ]] || { echo "FAILED: the save holds ${money:-no} coins, fewer than 300"; exit 1; }
echo "three levels won; level $level, $money coins"
