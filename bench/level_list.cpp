/*
 * Turns the loader template and the scene files into levels that can be ranked by size. names()
 * takes the scene names from the template, read() opens each scene in that order and has layOut()
 * tally its object tree, and heaviest() picks from the result. Failures come back as text in the
 * caller's strings.
 */
#include "bench/level_list.h"

#include <optional>

#include "engine/core/json.h"
#include "engine/data/assets.h"

using namespace silk;
using Json = nlohmann::json;

namespace levels {

namespace {

std::optional<Json> readJson(const std::string& path, std::string& error) {
    std::string text;
    if (!assets::readText(path, text, error)) return std::nullopt;
    std::optional<Json> j = parseJsonBounded(text, kJsonMaxDepth, error);
    if (!j) error = path + ": " + error;
    return j;
}

// Adds the object blocks of `list` and all their children to `level`.
void layOut(const Json& list, Level& level) {
    if (!list.is_array()) return;
    for (const Json& o : list) {
        if (!o.is_object()) continue;
        ++level.laidOut;
        if (auto t = o.find("template"); t != o.end() && t->is_string()) level.templates.insert(t->get<std::string>());
        // Recursion adds into the same level: an object with two children, one having a child
        // itself, adds 4.
        if (auto kids = o.find("children"); kids != o.end()) layOut(*kids, level);
    }
}

}  // namespace

std::vector<std::string> names(std::string& error) {
    std::optional<Json> j = readJson(kLoaderTemplate, error);
    std::vector<std::string> out;
    if (!j) return out;
    try {
        for (const Json& c : (*j)["root"]["components"])
            if (c.value("type", "") == "LevelsLoader") out = c["fields"]["levels"].get<std::vector<std::string>>();
    } catch (const std::exception& e) {
        error = std::string(kLoaderTemplate) + ": " + e.what();
        return {};
    }
    // A template without root or components also ends here, since a null value iterates as empty.
    if (out.empty()) error = std::string(kLoaderTemplate) + " names no level";
    return out;
}

std::vector<Level> read(std::string& error, std::vector<std::string>& skipped) {
    std::vector<Level> out;
    int place = 0;
    for (const std::string& name : names(error)) {
        // Counted before any skip, so if the second name fails, the third still gets place 3.
        ++place;
        std::string why;
        std::optional<Json> scene = readJson("scenes/" + name + ".json", why);
        // Tested only for a parsed scene, so readJson's own reason is not overwritten.
        if (scene && !(scene->is_object() && scene->contains("objects"))) why = "scenes/" + name + ".json holds no objects";
        if (!why.empty()) {
            skipped.push_back(name + ": " + why);
            continue;
        }
        Level level{name, place, {}, 0};
        layOut((*scene)["objects"], level);
        out.push_back(std::move(level));
    }
    return out;
}

// The result points into `levels`, so it is valid only while that vector lives unchanged.
const Level* heaviest(const std::vector<Level>& levels, const std::function<bool(const Level&)>& wanted) {
    const Level* best = nullptr;
    for (const Level& l : levels)
        if (wanted(l) && (!best || l.laidOut >= best->laidOut)) best = &l;
    return best;
}

}  // namespace levels
