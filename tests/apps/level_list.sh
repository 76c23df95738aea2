#!/usr/bin/env bash
# The shipped level list as players meet it: at least 24 levels, at least 12 web fighting of which at
# least 3 end with a boss, at least 5 climbing and 5 flying; the first two web fighting, the first climbing
# level among the first four, the lesson of the elemental webs on level 4; every entry a scene that exists.
# (The soak test then has the built-in player win the whole list and the start of the next pass.)
#   level_list.sh ASSET_DIR
set -uo pipefail
assets="$1"
source "$(dirname "$0")/web_fighting_common.sh"
mapfile -t levels < <(list_levels "$assets/templates/levels_loader.json")
failed=0
check() { if eval "$1"; then echo "ok: $2"; else echo "FAILED: $2"; failed=1; fi; }

fight=0 boss=0 climb=0 fly=0 first_climb=0 n=0
for level in "${levels[@]}"; do
    n=$((n + 1))
    scene="$assets/scenes/$level.json"
    [[ -f "$scene" ]] || { echo "FAILED: entry $n ($level) has no scene"; failed=1; continue; }
    case $(level_kind "$scene") in
        web_fighting)
            fight=$((fight + 1))
            grep -q '"templates/webfighting/boss.json"' "$scene" && boss=$((boss + 1)) ;;
        climbing)
            climb=$((climb + 1))
            ((first_climb)) || first_climb=$n ;;
        flying) fly=$((fly + 1)) ;;
        *) echo "FAILED: entry $n ($level) is of no level kind"; failed=1 ;;
    esac
done
echo "${#levels[@]} levels: $fight web fighting ($boss with a boss), $climb climbing, $fly flying"
check '[[ ${#levels[@]} -ge 24 ]]' "at least 24 levels"
check '[[ $fight -ge 12 && $boss -ge 3 ]]' "at least 12 web fighting, 3 with a boss"
check '[[ $climb -ge 5 && $fly -ge 5 ]]' "at least 5 climbing and 5 flying"
check '[[ $(level_kind "$assets/scenes/${levels[0]}.json") == web_fighting &&
       $(level_kind "$assets/scenes/${levels[1]}.json") == web_fighting ]]' "the first two levels are web fighting"
check '[[ $first_climb -ge 1 && $first_climb -le 4 ]]' "the first climbing level comes early (entry $first_climb)"
check 'grep -q "\"templates/webfighting/element_tutor.json\"" "$assets/scenes/${levels[3]}.json"' "the lesson of the elemental webs is on level 4"
exit $failed
