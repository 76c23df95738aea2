#pragma once
// Replaces clips of a controller at run time without touching the controller itself. An animation player
// looks clips up through its overrides on every update, so a swap takes effect in the running state at
// once (at the same normalised time). File form (controllers/NAME.override.json):
//
//   { "controller": "hero_fight", "clips": { "jump": "jump_flip" } }

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/anim_file.h"
#include "engine/anim/clip.h"
#include "engine/anim/controller.h"

namespace silk {

class OverrideController {
public:
    explicit OverrideController(std::shared_ptr<const Controller> controller) : controller_(std::move(controller)) {}
    // A new set over the same controller that starts with the replacements of `other`.
    static std::shared_ptr<OverrideController> copyOf(const OverrideController& other);

    const std::shared_ptr<const Controller>& controller() const { return controller_; }

    // Plays `replacement` wherever the controller plays the clip named `original`. False (with a
    // warning) when the controller plays no such clip; a null replacement restores the original.
    bool set(std::string_view original, std::shared_ptr<const Clip> replacement);
    void clear() { clips_.clear(); }
    // The clip to play for a state's clip.
    const std::shared_ptr<const Clip>& resolve(const std::string& original, const std::shared_ptr<const Clip>& clip) const;
    const std::map<std::string, std::shared_ptr<const Clip>, std::less<>>& replacements() const { return clips_; }

    std::string name;  // file name, when read from one

    using ClipFinder = std::function<std::shared_ptr<const Clip>(std::string_view)>;
    using ControllerFinder = std::function<std::shared_ptr<const Controller>(std::string_view)>;
    // Reads an override file's JSON; null after logging every mistake.
    static std::shared_ptr<const OverrideController> fromJson(const animfile::Json& j, std::string name,
                                                              animfile::Checker& check,
                                                              const ControllerFinder& controllers,
                                                              const ClipFinder& clips);

private:
    std::shared_ptr<const Controller> controller_;
    std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips_;
};

}  // namespace silk
