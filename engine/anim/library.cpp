/*
 * Fills the library's maps from JSON files or text and hands the assets out by name as shared
 * pointers. The folder path and the text path both end in addChecked, which keeps the lists of
 * files read and left out, and addParsed, which builds the asset, checks it against those already
 * loaded and stores it. Because of those checks the kinds must arrive in order: rigs, clips,
 * controllers, overrides. The first rig of a skeleton fixes its bone set, and later rigs and clips
 * are measured against it.
 */
#include "engine/anim/library.h"

#include <algorithm>

#include "engine/core/json.h"
#include "engine/core/log.h"

namespace silk {

namespace {

enum Kind { kRig, kClip, kController, kOverride };
constexpr std::string_view kOverrideSuffix = ".override.json";

// The length test has to come first: for a shorter `s` the unsigned subtraction would wrap and
// substr would throw.
bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

template <class Map>
std::vector<std::string> keys(const Map& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
}

// The maps compare with std::less<>, so a string_view is looked up without building a string. A
// miss gives a null pointer.
template <class Map>
auto find(const Map& m, std::string_view name) -> typename Map::mapped_type {
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

}  // namespace

// Each call stands to the left of `&& ok`, so a failure in one folder does not short-circuit the
// loading of the next. The controllers folder is walked twice, since overrides need the
// controllers to be there.
bool AnimationLibrary::loadAll(const std::filesystem::path& assetDir) {
    bool ok = true;
    ok = loadFolder(assetDir / "rigs", kRig) && ok;
    ok = loadFolder(assetDir / "clips", kClip) && ok;
    ok = loadFolder(assetDir / "controllers", kController) && ok;
    ok = loadFolder(assetDir / "controllers", kOverride) && ok;
    return ok;
}

bool AnimationLibrary::loadFolder(const std::filesystem::path& dir, int kind) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        log::error("anim: ", dir.string(), ": folder missing");
        // Controllers and overrides share a folder: missing, it counts once.
        if (std::find(filesLeftOut_.begin(), filesLeftOut_.end(), dir.string()) == filesLeftOut_.end()) {
            filesRead_.push_back(dir.string());
            filesLeftOut_.push_back(dir.string());
        }
        return false;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || !endsWith(file, ".json")) continue;
        bool isOverride = endsWith(file, kOverrideSuffix);
        // An override's name also ends in ".json", so the suffix alone must tell the two apart:
        // "shoot.override.json" is skipped in the controller pass and taken only in the override
        // pass.
        if ((kind == kOverride) != isOverride) continue;
        files.push_back(entry.path());
    }
    // Sorted so the first rig of a skeleton, and the error order, do not depend on the file system.
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const auto& path : files) {
        std::string file = path.filename().string();
        // The 5 is the length of ".json". For an override 14 characters go, so
        // "shoot.override.json" becomes "shoot".
        std::string name = file.substr(0, file.size() - (kind == kOverride ? kOverrideSuffix.size() : 5));
        animfile::Checker check(path.string());
        // The same Checker serves the parse and the reading, so both kinds of error are reported
        // under one file.
        ok = addChecked(kind, name, check.parseFile(path.string()), check) && ok;
    }
    return ok;
}

bool AnimationLibrary::addRig(const std::string& name, std::string_view text, const std::string& file) {
    return add(kRig, name, text, file);
}
bool AnimationLibrary::addClip(const std::string& name, std::string_view text, const std::string& file) {
    return add(kClip, name, text, file);
}
bool AnimationLibrary::addController(const std::string& name, std::string_view text, const std::string& file) {
    return add(kController, name, text, file);
}
bool AnimationLibrary::addOverride(const std::string& name, std::string_view text, const std::string& file) {
    return add(kOverride, name, text, file);
}

// The counterpart of loadFolder's loop for text in memory; `file` only labels errors and entries
// in the file lists.
bool AnimationLibrary::add(int kind, const std::string& name, std::string_view text, const std::string& file) {
    animfile::Checker check(file);
    return addChecked(kind, name, check.parse(text), check);
}

// An empty `j` means the text could not be parsed, and counts as left out like a refused asset.
// The file is listed as read first, so whatever is left out also appears among the files read.
bool AnimationLibrary::addChecked(int kind, const std::string& name, const std::optional<animfile::Json>& j,
                                  animfile::Checker& check) {
    filesRead_.push_back(check.file());
    bool added = false;
    if (j) {
        // The readers check every value's type before they take it, and a file keeps nothing until it
        // has been read whole, so one that throws all the same is only left out.
        try {
            added = addParsed(kind, name, *j, check);
        } catch (const nlohmann::json::exception& e) {
            check.error("", jsonErrorText(e));
        }
    }
    if (!added) filesLeftOut_.push_back(check.file());
    return added;
}

// An unknown skeleton gives false, the same as an unknown bone.
bool AnimationLibrary::hasBone(std::string_view skeleton, std::string_view bone) const {
    auto it = skeletons_.find(skeleton);
    return it != skeletons_.end() && it->second.count(bone) > 0;
}

// Each case stores its asset as the last step, after its checks, so a refused file leaves the maps
// as they were. A name already in use is replaced.
bool AnimationLibrary::addParsed(int kind, const std::string& name, const animfile::Json& j, animfile::Checker& check) {
    switch (kind) {
        case kRig: {
            auto rig = Rig::fromJson(j, name, check);
            if (!rig) return false;
            // Sets make the comparison independent of the order in which a rig lists its bones.
            std::set<std::string, std::less<>> bones;
            for (const Bone& b : rig->bones) bones.insert(b.name);
            auto known = skeletons_.find(rig->skeleton);
            if (known == skeletons_.end()) {
                // Later rigs never change this entry, so clips checked against it stay valid for
                // them too.
                skeletons_[rig->skeleton] = bones;
                skeletonSource_[rig->skeleton] = rig->name;
            } else if (known->second != bones) {
                // Clips are shared by every rig of a skeleton, so the bone names must agree exactly.
                const std::string& first = skeletonSource_[rig->skeleton];
                // Both directions are reported. If the first rig has hips and chest and this one
                // hips and tail, "tail" is not in the skeleton and "chest" is missing.
                for (const std::string& b : bones) {
                    if (!known->second.count(b)) check.error(animfile::item("bone", b), "not in skeleton '" + rig->skeleton + "' of rig '" + first + "'");
                }
                for (const std::string& b : known->second) {
                    if (!bones.count(b)) check.error(animfile::item("bone", b), "missing; rig '" + first + "' of skeleton '" + rig->skeleton + "' has it");
                }
                return false;
            }
            rigs_[name] = rig;
            return true;
        }
        case kClip: {
            auto clip = Clip::fromJson(j, name, check);
            if (!clip) return false;
            auto skeleton = skeletons_.find(clip->skeleton);
            // A clip can only be checked once some rig has defined its skeleton, hence rigs before
            // clips.
            if (skeleton == skeletons_.end()) {
                check.error("'skeleton'", "no rig has skeleton '" + clip->skeleton + "'");
                return false;
            }
            for (const Track& t : clip->tracks) {
                if (!skeleton->second.count(t.bone)) {
                    check.error(animfile::item("track", t.bone), "unknown bone in skeleton '" + clip->skeleton + "'");
                }
            }
            // Decided after the loop, so each track with an unknown bone gets its own error line.
            if (!check.ok()) return false;
            clips_[name] = clip;
            return true;
        }
        case kController: {
            Controller::Refs refs;
            // The lambdas borrow `this` only while fromJson runs. The controller keeps the clip
            // pointers it was given, so replacing a clip under the same name later does not change
            // controllers already loaded.
            refs.clip = [this](std::string_view n) { return clip(n); };
            refs.bone = [this](std::string_view s, std::string_view b) { return hasBone(s, b); };
            auto c = Controller::fromJson(j, name, check, refs);
            if (!c) return false;
            controllers_[name] = c;
            return true;
        }
        case kOverride: {
            // Both lookups see only what has been loaded so far, so the controllers and clips an
            // override names must be added before it.
            auto o = OverrideController::fromJson(
                j, name, check, [this](std::string_view n) { return controller(n); },
                [this](std::string_view n) { return clip(n); });
            if (!o) return false;
            overrides_[name] = o;
            return true;
        }
    }
    // Reached only by a kind outside the four above, which then counts as a failed file.
    return false;
}

// These lookups return null for unknown names. The returned pointer shares ownership, so an asset
// stays alive for its holder even if the library replaces it.
std::shared_ptr<const Rig> AnimationLibrary::rig(std::string_view name) const { return find(rigs_, name); }
std::shared_ptr<const Clip> AnimationLibrary::clip(std::string_view name) const { return find(clips_, name); }
std::shared_ptr<const Controller> AnimationLibrary::controller(std::string_view name) const {
    return find(controllers_, name);
}

std::shared_ptr<OverrideController> AnimationLibrary::makeOverride(std::string_view name) const {
    auto o = find(overrides_, name);
    // The stored override is shared and constant, so the caller gets a copy; an unknown name gives
    // null.
    return o ? OverrideController::copyOf(*o) : nullptr;
}

// The name lists come out sorted, since they follow the key order of the maps.
std::vector<std::string> AnimationLibrary::rigNames() const { return keys(rigs_); }
std::vector<std::string> AnimationLibrary::clipNames() const { return keys(clips_); }
std::vector<std::string> AnimationLibrary::controllerNames() const { return keys(controllers_); }
std::vector<std::string> AnimationLibrary::overrideNames() const { return keys(overrides_); }

}  // namespace silk
