#!/usr/bin/env bash
# The flight recorder writes the last minute of input as a replay file into the data folder's
# replays/: from the debug screen's "保存回放", on an error line and on a fatal signal, keeping at most
# three files. A file written mid-run replays up to where it stops and says its input ran out there.
#   flight_recorder.sh SILKSTRIKE WORK_DIR
set -uo pipefail
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

fail() {
    echo "FAILED: $*"
    exit 1
}

# From the debug screen, in the lobby: two taps on the hidden button open it.
mkdir debug
cat > debug.script <<'SCRIPT'
wait 1
tap-ui DebugMenuButton/Tap
tap-ui DebugMenuButton/Tap
tap-ui LobbyCanvas/DebugScreen/SaveReplay
wait 0.5
SCRIPT
"$game" --headless --scene Lobby --data-dir debug --script debug.script > debug.log 2>&1 || fail "debug screen run: exit code $?"
file=debug/replays/flight-1.replay
[[ -f "$file" ]] || fail "no $file after 保存回放 ($(grep -i 'flight\|replay' debug.log | head -3))"
grep -q "flight recorder: .* are in .*$file" debug.log || fail "the log does not say where the replay went"
head -1 "$file" | grep -qx 'silkstrike-replay 1' || fail "$file is no replay file: $(head -1 "$file")"
grep -qx 'from 1' "$file" || fail "a run shorter than a minute is kept from its first frame: $(grep '^from' "$file")"
grep -q '^[0-9]* down 0 ' "$file" || fail "the taps that opened the debug screen are not in $file"
"$game" --headless --replay "$file" > debug-replay.log 2>&1
code=$?
[[ $code -eq 5 ]] || fail "replaying a file written mid-run: exit code $code, not 5 ($(grep 'replay:' debug-replay.log))"
grep -q '^error: replay: the recording ends at frame [0-9]* without its end line' debug-replay.log ||
    fail "the replay does not say where its input ran out: $(grep 'replay:' debug-replay.log)"

# On an error line, however many runs log one: three files kept, each run's written over the oldest.
mkdir errors
echo 'tap-ui No/Such/Button' > error.script
for run in 1 2 3 4 5; do
    "$game" --headless --scene Lobby --data-dir errors --script error.script > "error-$run.log" 2>&1
    [[ $? -eq 1 ]] || fail "a script error must end the run with code 1 (run $run)"
    grep -q 'flight recorder: .*an error was logged' "error-$run.log" || fail "run $run wrote no replay for its error"
done
kept=$(ls errors/replays | grep -c '^flight-.*\.replay$')
[[ $kept -eq 3 ]] || fail "$kept replay files kept, not 3: $(ls errors/replays)"
ls errors/replays | grep -q '\.part$' && fail "a half-written file is left: $(ls errors/replays)"

# On a fatal signal: the handler writes what it holds and the game still dies of the signal.
mkdir fatal
echo 'wait 3600' > fatal.script
"$game" --headless --scene Lobby --data-dir fatal --script fatal.script > fatal.log 2>&1 &
pid=$!
for _ in $(seq 1 200); do
    grep -q 'scene loaded: Lobby' fatal.log 2>/dev/null && break
    sleep 0.05
done
kill -SEGV "$pid"
wait "$pid"
code=$?
# The handler hands the signal on to the one before it: the system's (death by SIGSEGV), or under the
# sanitizers theirs, which reports it and exits.
[[ $code -eq $((128 + 11)) ]] || grep -q 'AddressSanitizer: SEGV' fatal.log ||
    fail "the game did not die of SIGSEGV (exit code $code)"
grep -q 'flight recorder: fatal signal; the last minute of input is in .*fatal/replays/flight-1.replay' fatal.log ||
    fail "the signal handler said nothing: $(tail -3 fatal.log)"
head -1 fatal/replays/flight-1.replay | grep -qx 'silkstrike-replay 1' || fail "the file written on the signal is no replay file"
grep -q '^begin$' fatal/replays/flight-1.replay || fail "the file written on the signal has no header"
echo "ok"
