#!/usr/bin/env bash
# A first start with a settings file nested 60,000 levels deep: the store sets it aside and starts
# empty, the agreement tap writes the settings, the login boots into AppInit, and a later start from
# the fresh file boots as well.
#   deep_settings_boot.sh SILKSTRIKE DATA_DIR FIRST_START_SCRIPT LATER_START_SCRIPT
set -euo pipefail
bin=$1
data=$2
first=$3
later=$4
rm -rf "$data"
mkdir -p "$data"
depth=60000
{
    printf '{"RealNameChecked": 1, "notes": '
    head -c "$depth" /dev/zero | tr '\0' '['
    head -c "$depth" /dev/zero | tr '\0' ']'
    printf '}\n'
} > "$data/settings.json"
cp "$data/settings.json" "$data/original.json"
for script in "$first" "$later"; do
    code=0
    out=$("$bin" --headless --data-dir "$data" --script "$script" 2>&1) || code=$?
    printf '%s\n' "$out" | grep -v '^analytics ' || true
    [ "$code" -eq 0 ] || { echo "FAILED: the start with $script exited with $code"; exit 1; }
    grep -q 'scene loaded: AppInit' <<<"$out" || { echo "FAILED: the start with $script did not boot"; exit 1; }
done
cmp -s "$data/original.json" "$data/settings.json.damaged-1" || { echo "FAILED: the deep file was not kept aside"; exit 1; }
[ ! -e "$data/settings.json.damaged-2" ] || { echo "FAILED: the second start found a damaged file"; exit 1; }
grep -q '"agreement": 1' "$data/settings.json" || { echo "FAILED: the agreement was not stored"; cat "$data/settings.json"; exit 1; }
echo "deep settings file set aside; both starts booted"
