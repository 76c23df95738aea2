#pragma once
// The level list and what each of its scenes lays out, read from the files the game reads, so that
// bench-level picks the levels it watches from their content: a level added to the list is weighed
// with the others and no level is named here.

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace levels {

// The template the lobby and every win screen read the list from.
inline constexpr const char* kLoaderTemplate = "templates/levels_loader.json";

// One entry of the list as its scene file has it.
struct Level {
    std::string scene;
    int place = 0;                    // from 1, in playing order
    std::set<std::string> templates;  // every template the scene file instantiates, at any depth
    // The objects the scene file lays out itself: each entry of its object tree (a point, an enemy, a
    // prop, a drone, a ring, a city block), a template instance counting once. What every level of a
    // kind shares (the base and after-level templates) weighs the same in each and so ranks nothing.
    int laidOut = 0;

    bool uses(const std::string& templatePath) const { return templates.count(templatePath) != 0; }
};

// The level list in playing order; empty with `error` when it cannot be read.
std::vector<std::string> names(std::string& error);

// Every entry of the list with its scene file read, in playing order; an entry whose scene cannot be
// read is left out and said in `skipped` (one line each). Empty with `error` when the list cannot be read.
std::vector<Level> read(std::string& error, std::vector<std::string>& skipped);

// The kinds watched, each known in its scene file by the kind's base template and, for a fight with a
// boss, the boss template; a web-fighting level without a boss is watched apart from the boss fights.
// Once loaded, the level must hold the kind's component too, else its row is skipped, so a scene that
// only looks like its kind cannot pass for it.
inline constexpr const char* kBossTemplate = "templates/webfighting/boss.json";
struct Kind {
    const char* prefix;  // in front of the headline names
    const char* label;
    const char* base;    // the base template every level of the kind instantiates
    bool boss;           // whether its scene instantiates kBossTemplate
    const char* type;    // a component every level of the kind holds
};
inline constexpr Kind kKinds[] = {
    {"", "web fighting", "templates/webfighting/level_base.json", false, "ConfigWebFighting"},
    {"boss_", "boss fight", "templates/webfighting/level_base.json", true, "BossWebFighting"},
    {"climb_", "climbing", "templates/climbing/base.json", false, "ConfigClimbing"},
    {"fly_", "flying", "templates/flying/level_base.json", false, "ConfigFlying"},
};

inline bool isOfKind(const Level& level, const Kind& kind) {
    return level.uses(kind.base) && level.uses(kBossTemplate) == kind.boss;
}

// Of the levels `wanted` keeps, the one that lays out the most, the later in the list on a tie (the
// list grows harder as it goes); nullptr when it keeps none.
const Level* heaviest(const std::vector<Level>& levels, const std::function<bool(const Level&)>& wanted);

}  // namespace levels
