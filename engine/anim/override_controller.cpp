/*
 * Keeps a map from a controller's clip names to substitute clips and answers which clip to play
 * for a given one. Entries arrive one at a time at run time, from a JSON file, or by copying
 * another object's map. The run-time and file routes both admit only names the controller plays
 * and clips made for its skeleton, so the lookup during playback checks nothing again.
 */
#include "engine/anim/override_controller.h"

#include <algorithm>

#include "engine/core/log.h"

namespace silk {

// Copies the map but shares the clips and the controller, so a later set on either object leaves
// the other's replacements alone. The name is not copied and starts empty.
std::shared_ptr<OverrideController> OverrideController::copyOf(const OverrideController& other) {
    auto copy = std::make_shared<OverrideController>(other.controller_);
    copy->clips_ = other.clips_;
    return copy;
}

bool OverrideController::set(std::string_view original, std::shared_ptr<const Clip> replacement) {
    // Swapped at run time (a clip chosen per jump or roll), so the check builds no list.
    if (!controller_ || !controller_->playsClip(original)) {
        log::warning("anim: override of controller '", controller_ ? controller_->name : std::string("?"),
                     "': it plays no clip '", original, "'");
        return false;
    }
    if (replacement && replacement->skeleton != controller_->skeleton) {
        log::warning("anim: override of controller '", controller_->name, "': clip '", replacement->name,
                     "' is for skeleton '", replacement->skeleton, "', not '", controller_->skeleton, "'");
        return false;
    }
    // The name has been checked by now, so null with an unknown name returned false above, while
    // null for a clip that has no replacement changes nothing and returns true.
    if (replacement) {
        clips_[std::string(original)] = std::move(replacement);
    } else if (auto it = clips_.find(original); it != clips_.end()) {
        clips_.erase(it);
    }
    return true;
}

// The result refers either to the caller's own `clip` or to an entry of the map. It therefore
// lasts only while that argument lives and the entry is not erased by set or clear.
const std::shared_ptr<const Clip>& OverrideController::resolve(const std::string& original,
                                                               const std::shared_ptr<const Clip>& clip) const {
    if (clips_.empty()) return clip;
    auto it = clips_.find(original);
    return it == clips_.end() ? clip : it->second;
}

std::shared_ptr<const OverrideController> OverrideController::fromJson(const animfile::Json& j, std::string name,
                                                                       animfile::Checker& check,
                                                                       const ControllerFinder& controllers,
                                                                       const ClipFinder& clips) {
    if (!check.isObject(j, "")) return nullptr;
    check.onlyKeys(j, {"controller", "clips"}, "");
    std::string base = check.string(j, "controller", "");
    auto controller = controllers ? controllers(base) : nullptr;
    if (!controller) {
        // A missing or non-text name was reported by the read above; an empty one is refused here, so a
        // file left out always says why.
        if (!base.empty()) check.error("'controller'", "unknown controller '" + base + "'");
        else if (j.contains("controller") && j.at("controller").is_string()) check.error("'controller'", "names no controller");
        return nullptr;
    }
    auto out = std::make_shared<OverrideController>(controller);
    out->name = std::move(name);
    // Built once for the whole loop, which looks up every key in it.
    std::vector<std::string> played = controller->clipNames();
    if (!check.has(j, "clips") || !j["clips"].is_object()) {
        check.error("'clips'", "must be an object of original clip name to replacement");
        return nullptr;
    }
    // A bad entry is reported and the loop goes on, so one read shows all the wrong entries. An
    // empty object passes and gives no replacements.
    for (const auto& [original, v] : j["clips"].items()) {
        std::string where = animfile::item("clip", original);
        if (std::find(played.begin(), played.end(), original) == played.end()) {
            check.error(where, "controller '" + base + "' plays no such clip");
            continue;
        }
        if (!v.is_string()) {
            check.error(where, "replacement must be a clip name");
            continue;
        }
        auto clip = clips ? clips(v.get<std::string>()) : nullptr;
        if (!clip) {
            check.error(where, "unknown clip '" + v.get<std::string>() + "'");
        } else if (clip->skeleton != controller->skeleton) {
            check.error(where, "clip '" + clip->name + "' is for skeleton '" + clip->skeleton + "'");
        } else {
            out->clips_[original] = clip;
        }
    }
    if (!check.ok()) return nullptr;
    return out;
}

}  // namespace silk
