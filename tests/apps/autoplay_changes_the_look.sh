#!/usr/bin/env bash
# Five launches of the built-in player on one data folder play the first five levels: along the way
# it takes an offered skin to try and completes it after the win, and once it has saved up over the
# first levels it shops in the lobby's collection, so the hero ends up in another skin than the one he
# started in.
#   autoplay_changes_the_look.sh SILKSTRIKE SAVETOOL DATA_DIR
set -euo pipefail
bin="$1"
tool="$2"
data="$3"
rm -rf "$data"
for run in 1 2 3 4 5; do
    "$bin" --headless --autoplay --data-dir "$data" > "$data.run$run.log" 2>&1 ||
        { echo "FAILED: run $run"; tail -20 "$data.run$run.log"; exit 1; }
done
grep -q 'ads_new_skin_experience:skin_id:' "$data.run2.log" || { echo "FAILED: no skin was tried on the second level"; exit 1; }
grep -q 'unlock_skin:skin_name:' "$data.run5.log" || { echo "FAILED: nothing was bought in the collection"; exit 1; }
saved=$("$tool" dump "$data/saves.kek" | tr -d ' \n')
echo "saved: $saved"
[[ "$saved" == *'"levelNumber":6,'* ]] || { echo "FAILED: five levels were not counted"; exit 1; }
[[ "$saved" != *'"lastSkinNumber":0,'* ]] || { echo "FAILED: the hero still wears the skin he started in"; exit 1; }
echo "the built-in player changed the hero's look"
