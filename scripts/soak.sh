#!/usr/bin/env bash
# A long run of the built-in player from a fresh data folder, then the checks a long life of the game
# must pass:
#   - exit 0 and no error line in the log (but those of known gaps, tests/fixtures/soak/known_errors.txt);
#   - the save on disk loads after every level, holding that level number (the player checks it in the
#     lobby after each win, and the passes counter against the level list; a mismatch is an error);
#   - memory flat: peak RSS at the end within 10% of the peak after level 50 (after level 10 in runs
#     shorter than 100 levels; not checked below 20);
#   - the final save: `savetool check` loads it, its level number is LEVELS + 1 and its passes counter
#     the pass of the last level won.
#
#   scripts/soak.sh [LEVELS] [--bin DIR] [--work DIR] [--no-memory-check]     default 1000 levels, build/bin
#
# --no-memory-check is for sanitizer builds, whose allocator holds freed memory back on purpose.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
levels=1000 bin="$ROOT/build/bin" work="" memoryCheck=1
while (($#)); do
    case "$1" in
        --bin) bin="$2"; shift 2 ;;
        --work) work="$2"; shift 2 ;;
        --no-memory-check) memoryCheck=0; shift ;;
        [0-9]*) levels="$1"; shift ;;
        *) echo "usage: scripts/soak.sh [LEVELS] [--bin DIR] [--work DIR] [--no-memory-check]" >&2; exit 2 ;;
    esac
done
[[ -n "$work" ]] || work="$(dirname "$bin")/soak"
rm -rf "$work"
mkdir -p "$work"
data="$work/data" log="$work/soak.log"
# The run reads a copy of the assets: a checkout during a long run does not change the game under it.
cp -r "$ROOT/assets" "$work/assets"

# The list may run over several lines.
count=$(tr '\n' ' ' <"$work/assets/templates/levels_loader.json" | grep -o '"levels": *\[[^]]*\]' | grep -o '"[A-Za-z0-9_]*"' | grep -vc '"levels"')
((count > 0)) || { echo "soak.sh: no level list in $work/assets/templates/levels_loader.json" >&2; exit 2; }
begin=$(date +%s.%N)
"$bin/silkstrike" --headless --autoplay --levels "$levels" --data-dir "$data" --assets "$work/assets" >"$log" 2>&1
code=$?
wall=$(awk -v a="$begin" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')

problems=()
((code == 0)) || problems+=("exit code $code")
# Known gaps the game reports itself pass, and are counted (tests/fixtures/soak/known_errors.txt).
known="$work/known_errors"
grep -v '^#' "$ROOT/tests/fixtures/soak/known_errors.txt" | grep . >"$known"
# The log is read as text (grep -a) whatever bytes are in it: grep stops printing at a line it takes
# for binary.
errors=$(grep -a '^error: ' "$log" | grep -acvEf "$known")
knownSeen=$(grep -a '^error: ' "$log" | grep -acEf "$known")
((errors == 0)) || problems+=("$errors error line(s), the first: $(grep -a '^error: ' "$log" | grep -am1 -vEf "$known")")
won=$(grep -ac '^autoplay: level [0-9]* won' "$log")
((won == levels)) || problems+=("$won of $levels levels won and checked in the lobby")

rss() { sed -n "s/^autoplay: peak RSS after $1 levels: \([0-9]*\) kB/\1/p" "$log" | tail -1; }
mark=50
((levels < 100)) && mark=10
early=$(rss "$mark") last=$(rss "$levels")
memory="peak RSS ${early:-?} kB after level $mark, ${last:-?} kB after level $levels"
if ((levels >= 20 && memoryCheck)); then
    if [[ -z "$early" || -z "$last" ]]; then problems+=("no peak RSS lines in the log")
    elif ((last * 10 > early * 11)); then problems+=("memory grows: $memory")
    fi
fi

save="$data/saves.kek"
if ! "$bin/savetool" check "$save" >/dev/null 2>"$work/savetool.err"; then
    problems+=("savetool check: $(cat "$work/savetool.err")")
else
    dump=$("$bin/savetool" dump "$save")
    number=$(grep -o '"levelNumber": *-*[0-9]*' <<<"$dump" | grep -o -- '-*[0-9]*$')
    passes=$(grep -o '"gameFinishedCounter": *-*[0-9]*' <<<"$dump" | grep -o -- '-*[0-9]*$')
    expected=$(( (levels - 1) / count ))
    ((number == levels + 1)) || problems+=("the save holds level $number, not $((levels + 1))")
    ((passes == expected)) || problems+=("the save holds pass $passes; level $levels of a list of $count is on pass $expected")
fi

echo "soak: $levels levels of a list of $count in $wall s wall time; $memory; save at level ${number:-?}, pass ${passes:-?}"
((knownSeen == 0)) || echo "soak: $knownSeen error line(s) of known gaps (tests/fixtures/soak/known_errors.txt)"
echo "soak_levels: $won"
echo "soak_wall_seconds: $wall"
echo "soak_peak_rss_kb: ${last:-0}"
if ((${#problems[@]})); then
    printf 'soak: FAILED: %s\n' "${problems[@]}"
    echo "soak: the log is $log"
    exit 1
fi
