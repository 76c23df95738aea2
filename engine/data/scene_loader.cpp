/*
 * Turns scene and template JSON into objects in a single call, and serves scenes by name from
 * memory or from disk. Text is parsed, its top level checked, its blocks read into trees and then
 * its references resolved, with every problem going into one LoadReport that decides whether the
 * result is handed out. Templates go through the assets library, which holds finished prototypes
 * and the list of those still being read. The two scene sources either build at once through these
 * loaders or start a FileSceneBuild.
 */
#include "engine/data/scene_loader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/object_reader.h"
#include "engine/data/scene_build.h"

namespace silk {

// Joins the errors with line breaks between them and none at the end: "a" and "b" give "a\nb", and
// no errors give an empty string.
std::string LoadReport::summary() const {
    std::string s;
    for (const std::string& e : errors) s += (s.empty() ? "" : "\n") + e;
    return s;
}

// `report` should come in empty: the context appends to the same list, so an error left from an
// earlier load makes a good file return null.
std::unique_ptr<Scene> loadSceneText(const std::string& text, const std::string& fileName, const std::string& sceneName,
                                     LoadReport& report) {
    Json j;
    if (!detail::parseJson(text, fileName, j, report)) return nullptr;
    detail::FileContext ctx(report.errors);
    ctx.file = fileName;
    if (!detail::checkSceneTop(j, ctx)) return nullptr;
    auto scene = std::make_unique<Scene>(sceneName);
    const bool read = detail::readGuarded(fileName, report.errors, [&] {
        for (const Json& o : j["objects"])
            if (auto g = detail::readTree(o, ctx, "")) scene->addRoot(std::move(g));
        // Only after the last block, since a reference may name an object that stands further down
        // the file.
        ctx.runDeferred();
    });
    // Both checks are needed: the top-level check and the block readers can record an error and
    // still carry on, so a finished read does not mean a good file.
    if (!read || !report.ok()) return nullptr;
    return scene;
}

std::unique_ptr<Scene> loadSceneFile(const std::string& relativePath, const std::string& sceneName, LoadReport& report) {
    std::string text, error;
    if (!assets::readText(relativePath, text, error)) {
        report.errors.push_back(relativePath + ": " + error);
        return nullptr;
    }
    return loadSceneText(text, relativePath, sceneName, report);
}

std::unique_ptr<GameObject> loadTemplateText(const std::string& text, const std::string& fileName, LoadReport& report) {
    Json j;
    if (!detail::parseJson(text, fileName, j, report)) return nullptr;
    detail::FileContext ctx(report.errors);
    ctx.file = fileName;
    if (!detail::checkTemplateTop(j, ctx)) return nullptr;
    std::unique_ptr<GameObject> root;
    const bool read = detail::readGuarded(fileName, report.errors, [&] {
        root = detail::readTree(j["root"], ctx, "");
        ctx.runDeferred();
    });
    if (!read || !report.ok()) return nullptr;
    return root;
}

// The returned pointer stays owned by the library. A failed template is not kept, so the next call
// reads the file and reports its errors again.
GameObject* loadTemplate(const std::string& relativePath, LoadReport& report) {
    assets::Library& library = assets::library();
    const std::string key = library.key(relativePath);
    if (GameObject* cached = library.findTemplate(key)) return cached;
    auto& stack = library.templatesInProgress();
    // With a.json naming b.json and b.json naming a.json, the list holds both keys when a.json
    // comes up again, and the recursion stops here.
    if (std::find(stack.begin(), stack.end(), key) != stack.end()) {
        report.errors.push_back(relativePath + ": the template contains itself");
        return nullptr;
    }
    std::string text, error;
    if (!assets::readText(relativePath, text, error)) {
        report.errors.push_back(relativePath + ": " + error);
        return nullptr;
    }
    // Pushed only once the text is in hand, so the early returns above have nothing to pop.
    stack.push_back(key);
    std::unique_ptr<GameObject> root = loadTemplateText(text, relativePath, report);
    stack.pop_back();
    if (!root) return nullptr;
    return library.keepTemplate(key, std::move(root));
}

std::unique_ptr<Scene> TextSceneSource::build(const std::string& name, std::string& error) {
    auto it = texts_.find(name);
    if (it == texts_.end()) {
        error = "no scene text for \"" + name + "\"";
        return nullptr;
    }
    LoadReport report;
    auto scene = loadSceneText(it->second, name + ".json", name, report);
    if (!scene) error = report.summary();
    return scene;
}

std::unique_ptr<SceneBuild> TextSceneSource::startBuild(const std::string& name) {
    auto it = texts_.find(name);
    // An unknown name is left to the base class.
    if (it == texts_.end()) return SceneSource::startBuild(name);
    return FileSceneBuild::fromText(it->second, name + ".json", name);
}

std::vector<std::string> TextSceneSource::names() const {
    std::vector<std::string> out;
    for (const auto& entry : texts_) out.push_back(entry.first);
    return out;
}

// The folder is scanned once, here; scene files added later are not seen by this object.
FileSceneSource::FileSceneSource() {
    namespace fs = std::filesystem;
    fs::path dir = assets::path("scenes");
    std::error_code ec;
    // The error code keeps a missing folder from throwing: the loop ends and the list stays empty.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // A file in a subfolder keeps its path but not in its name: scenes/town/Inn.json is listed
        // as "Inn".
        std::string rel = "scenes/" + fs::relative(it->path(), dir).generic_string();
        scenes_.emplace_back(it->path().stem().string(), rel);
    }
    // Orders by name, then path, so when two subfolders hold the same file name, build and
    // startBuild both take the path that sorts first.
    std::sort(scenes_.begin(), scenes_.end());
}

bool FileSceneSource::has(const std::string& name) const {
    return std::any_of(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.first == name; });
}

std::unique_ptr<Scene> FileSceneSource::build(const std::string& name, std::string& error) {
    for (const auto& [n, path] : scenes_) {
        if (n != name) continue;
        LoadReport report;
        auto scene = loadSceneFile(path, name, report);
        if (!scene) error = report.summary();
        return scene;
    }
    error = "no scene file for \"" + name + "\"";
    return nullptr;
}

std::unique_ptr<SceneBuild> FileSceneSource::startBuild(const std::string& name) {
    for (const auto& [n, path] : scenes_)
        if (n == name) return FileSceneBuild::fromFile(path, name);
    return SceneSource::startBuild(name);
}

std::vector<std::string> FileSceneSource::names() const {
    std::vector<std::string> out;
    for (const auto& s : scenes_) out.push_back(s.first);
    return out;
}

}  // namespace silk
