#!/usr/bin/env bash
# Record and replay, for the first level of one kind in the level list (the kind read from the base
# template its scene instantiates): the built-in player wins it with --record; --replay of that file
# reaches the same state hash at the end, and replaying it starts no player of its own. Then a shorter
# recording, ending a second after the player's first tap in the level: replayed as it is, it matches;
# with that one tap moved a few pixels it ends with another hash, and says where it parted. Cut short,
# it says its input ran out (exit code 5); made by another build, it says so (exit code 3).
#   replay_matches.sh SILKSTRIKE ASSET_DIR WORK_DIR KIND
set -uo pipefail
game=$1
assets=$2
work=$3
want=$4
source "$(dirname "$0")/web_fighting_common.sh"

fail() {
    echo "FAILED: $want${level:+ ($level)}: $*"
    exit 1
}

level=""
for l in $(list_levels "$assets/templates/levels_loader.json"); do
    if [[ "$(level_kind "$assets/scenes/$l.json")" == "$want" ]]; then
        level=$l
        break
    fi
done
[[ -n "$level" ]] || fail "the level list has no level of this kind"

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

# record NAME ARGS...: a recorded run from a fresh data folder.
record() {
    local name=$1
    shift
    mkdir -p "data-$name"
    timeout 300 "$game" --headless --autoplay --scene "$level" --data-dir "data-$name" --record "$name.replay" "$@" \
        > "$name.log" 2>&1 || fail "recording $name: exit code $? ($(tail -3 "$name.log"))"
    [[ -f "$name.replay" ]] || fail "recording $name wrote no file"
}

# replay NAME FILE: the exit code, the log in NAME.log.
replay() {
    timeout 300 "$game" --headless --replay "$2" > "$1.log" 2>&1
}

end_hash() { sed -n 's/^hash [0-9]* \([0-9a-f]*\) (end)$/\1/p' "$1"; }

record full
replay full-again full.replay || fail "replaying the level: exit code $? ($(grep 'replay:' full-again.log))"
grep -q '^replay: matches the recording at the end' full-again.log || fail "no match said: $(grep 'replay:' full-again.log)"
[[ "$(end_hash full.log)" == "$(end_hash full-again.log)" && -n "$(end_hash full.log)" ]] ||
    fail "end hashes $(end_hash full.log) and $(end_hash full-again.log)"
grep -q '^autoplay' full-again.log && fail "the replay ran the built-in player: $(grep -m1 '^autoplay' full-again.log)"

# The player's first tap in the level: the second press of the pointer (the first starts the level).
tap=$(awk '$2 == "down" && $3 == "0" { if (++n == 2) { print $1; exit } }' full.replay)
[[ -n "$tap" ]] || fail "the recording has no second press of the pointer"
record short --frames $((tap + 60))
replay short-again short.replay || fail "replaying the short run: exit code $? ($(grep 'replay:' short-again.log))"
awk -v f="$tap" '$1 == f && $2 == "down" && $3 == "0" && !moved { $4 = $4 + 6; moved = 1 } { print }' short.replay > moved.replay
cmp -s short.replay moved.replay && fail "no tap moved"
replay moved moved.replay
code=$?
[[ $code -eq 4 ]] || fail "the moved tap: exit code $code, not 4 (the state differs) ($(grep 'replay:' moved.log))"
[[ "$(end_hash moved.log)" != "$(end_hash short.log)" ]] || fail "the moved tap ends with the recorded hash $(end_hash short.log)"
grep -q "^error: replay: the state at the end" moved.log || fail "the parting is not said: $(grep 'replay:' moved.log)"
# A recording cut short, and one from another build, say so with their own exit codes.
head -n -1 short.replay > cut.replay
replay cut cut.replay
code=$?
[[ $code -eq 5 ]] || fail "a recording without its end: exit code $code, not 5 ($(grep 'replay:' cut.log))"
grep -q '^error: replay: the recording ends at frame [0-9]* without its end line' cut.log || fail "the cut is not said: $(grep 'replay:' cut.log)"
sed 's/^build .*/build 0000/' short.replay > other-build.replay
replay other-build other-build.replay
code=$?
[[ $code -eq 3 ]] || fail "a recording of another build: exit code $code, not 3 ($(grep 'replay:' other-build.log))"
grep -q '^warning: replay: recorded by build 0000, this is build ' other-build.log || fail "the other build is not said at the start"
grep -q '^error: replay: the recording comes from another build (0000)' other-build.log || fail "the other build is not said at the end"
echo "ok: $level ($want): $(wc -c < full.replay) bytes for $(awk '/^end/ {print $2}' full.replay) frames, replays to $(end_hash full.log)"
