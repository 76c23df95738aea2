#!/usr/bin/env bash
# The real game, headless, over data folders that someone else has been at: a FIFO or a folder in place
# of the log or the analytics file, another process holding the folder, a script that is no file, and a
# log and analytics file grown by many runs. Nothing may block; what is wrong is said on stderr, and the
# game goes on without the file (or, with the folder held, exits non-zero and touches nothing).
#   hostile_data_folder.sh SILKSTRIKE SAVETOOL WORK_DIR
set -uo pipefail
game=$1 tool=$2 work=$3
rm -rf "$work" && mkdir -p "$work"

fail() {
    echo "FAILED: $case: $*"
    [[ -f "$work/$case.out" ]] && tail -30 "$work/$case.out"
    exit 1
}

# In the lobby as after boot, then a pause: the game saves.
printf 'wait 2\npause\nresume\nwait 1\nquit\n' > "$work/lobby.txt"

# run CODE ARGS...: one run in $work/$case with its output in $work/$case.out; its exit code must be CODE.
run() {
    local want=$1
    shift
    # A run that blocks (on a FIFO, say) must fail here, not hang the suite.
    timeout 120 "$game" --headless --data-dir "$work/$case" "$@" > "$work/$case.out" 2>&1
    local code=$?
    [[ $code -eq 124 ]] && fail "the run hung"
    [[ $code -eq $want ]] || fail "exit code $code, not $want"
    if grep -q "runtime error" "$work/$case.out"; then fail "the sanitizer reported"; fi
}
says() { grep -qF -- "$1" "$work/$case.out" || fail "does not say: $1"; }
saved() { "$tool" check "$work/$case/saves.kek" > /dev/null || fail "no save that loads"; }

# A FIFO or a folder in place of the log or the analytics file: said, and the game plays and saves.
for file in silkstrike.log analytics.jsonl; do
    for kind in fifo folder; do
        case="$kind-for-$file"
        mkdir -p "$work/$case"
        if [[ $kind == fifo ]]; then mkfifo "$work/$case/$file"; else mkdir "$work/$case/$file"; fi
        run 0 --scene Lobby --script "$work/lobby.txt"
        reason="it is not a regular file"
        [[ $kind == folder ]] && reason="it is a folder"
        if [[ $file == silkstrike.log ]]; then
            says "error: log: cannot open $work/$case/$file: $reason; the log goes to the console only"
            grep -q '"kind":' "$work/$case/analytics.jsonl" || fail "analytics stopped too"
        else
            says "error: analytics: cannot open $work/$case/$file: $reason; events go to the log only"
            says 'analytics {"time":'
            grep -q "scene loaded: Lobby" "$work/$case/silkstrike.log" || fail "the log stopped too"
        fi
        saved
    done
done

# The folder held by another game (here by flock(1), as any process may hold it): this one says so,
# exits non-zero, and leaves the save, the other's save under way and the log as they are.
case=held
mkdir -p "$work/$case"
printf 'the other game'"'"'s save' > "$work/$case/saves.kek"
printf 'its save under way' > "$work/$case/saves.kek.tmp.00000000deadbeef"
printf 'its log\n' > "$work/$case/silkstrike.log"
: > "$work/$case/silkstrike.lock"
cp -r "$work/$case" "$work/$case-before"
flock "$work/$case/silkstrike.lock" timeout 120 "$game" --headless --autoplay --data-dir "$work/$case" > "$work/$case.out" 2>&1
code=$?
[[ $code -eq 1 ]] || fail "exit code $code, not 1"
says "error: the data folder $work/$case is in use by another game; one game at a time per data folder"
diff -r "$work/$case-before" "$work/$case" > /dev/null || fail "the folder was touched: $(diff -r "$work/$case-before" "$work/$case")"
# Let go (the holder ended), the next game boots there as usual.
run 0 --scene Lobby --script "$work/lobby.txt"
says "left by an earlier run"
[[ ! -e "$work/$case/saves.kek.tmp.00000000deadbeef" ]] || fail "the killed run's temporary is still there"

# A script that is no file: refused with exit code 1, without waiting on a FIFO.
case=script
mkdir -p "$work/$case"
mkfifo "$work/script-fifo"
mkdir "$work/script-folder"
for script in script-folder script-fifo script-missing; do
    run 1 --script "$work/$script"
    says "error: script: cannot open script $work/$script"
done

# A log and an analytics file grown past the bound by earlier runs: each goes aside whole as NAME.1,
# and this run's lines start afresh.
case=grown
mkdir -p "$work/$case"
head -c 5000000 /dev/zero | tr '\0' 'x' > "$work/$case/silkstrike.log"
cp "$work/$case/silkstrike.log" "$work/$case/analytics.jsonl"
run 0 --scene Lobby --script "$work/lobby.txt"
for file in silkstrike.log analytics.jsonl; do
    [[ $(stat -c %s "$work/$case/$file.1") -eq 5000000 ]] || fail "$file.1 is not the old file"
    [[ $(stat -c %s "$work/$case/$file") -lt 1000000 ]] || fail "$file did not start afresh"
    grep -q xxxxxxxx "$work/$case/$file" && fail "$file still holds old lines"
done
grep -q "scene loaded: Lobby" "$work/$case/silkstrike.log" || fail "the log has not this run"
grep -q '"kind":' "$work/$case/analytics.jsonl" || fail "analytics has not this run"

echo "hostile data folders: all held"
