#pragma once
// Every rig, clip, controller and override the game ships, read from the asset folder:
//   rigs/NAME.json, clips/NAME.json, controllers/NAME.json, controllers/NAME.override.json
// Assets are named by file name. Rigs load first (they define the skeletons' bones), then clips (checked
// against those bones), then controllers (checked against the clips), then overrides. A bad file is
// reported in full (file and item named) and left out; the rest still load. Nothing a file holds
// makes a load throw: text the bounded reader refuses (engine/core/json.h) and a slip of a reader
// alike end as the file's error line.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/controller.h"
#include "engine/anim/override_controller.h"
#include "engine/anim/rig.h"

namespace silk {

class AnimationLibrary {
public:
    // Loads the four kinds from `assetDir`; false when any file failed.
    bool loadAll(const std::filesystem::path& assetDir);

    // One asset from JSON text; `file` names it in errors. Dependencies must be loaded already.
    bool addRig(const std::string& name, std::string_view text, const std::string& file);
    bool addClip(const std::string& name, std::string_view text, const std::string& file);
    bool addController(const std::string& name, std::string_view text, const std::string& file);
    bool addOverride(const std::string& name, std::string_view text, const std::string& file);

    std::shared_ptr<const Rig> rig(std::string_view name) const;
    std::shared_ptr<const Clip> clip(std::string_view name) const;
    std::shared_ptr<const Controller> controller(std::string_view name) const;
    // A fresh, editable copy of an override read from a file (each animator may change its own).
    std::shared_ptr<OverrideController> makeOverride(std::string_view name) const;

    std::vector<std::string> rigNames() const;
    std::vector<std::string> clipNames() const;
    std::vector<std::string> controllerNames() const;
    std::vector<std::string> overrideNames() const;

    // Bones of a skeleton, as the first rig of that skeleton defines them.
    bool hasBone(std::string_view skeleton, std::string_view bone) const;

    // Every file loadAll and the add calls were given, and those of them left out, as their errors
    // name them (scenecheck counts them); a folder loadAll misses counts as one file left out.
    const std::vector<std::string>& filesRead() const { return filesRead_; }
    const std::vector<std::string>& filesLeftOut() const { return filesLeftOut_; }

private:
    bool loadFolder(const std::filesystem::path& dir, int kind);
    bool add(int kind, const std::string& name, std::string_view text, const std::string& file);
    bool addChecked(int kind, const std::string& name, const std::optional<animfile::Json>& j, animfile::Checker& check);
    bool addParsed(int kind, const std::string& name, const animfile::Json& j, animfile::Checker& check);

    std::map<std::string, std::shared_ptr<const Rig>, std::less<>> rigs_;
    std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const Controller>, std::less<>> controllers_;
    std::map<std::string, std::shared_ptr<const OverrideController>, std::less<>> overrides_;
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> skeletons_;
    std::map<std::string, std::string, std::less<>> skeletonSource_;  // skeleton -> rig that defined it
    std::vector<std::string> filesRead_, filesLeftOut_;
};

}  // namespace silk
