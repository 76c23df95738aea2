#pragma once
// Scene and template files. A file is parsed whole and every problem reported with the file, the object
// path and the field; on any problem nothing of the file is built. Broken JSON is reported with the
// parser's line and column, and a file nested deeper than kJsonMaxDepth (engine/core/json.h) is refused.
// A number too large for the float field it fills is refused where it stands: it would read as
// infinity, and the physics would leave out the body made with it.
//
// Scene file:    {"objects": [ object, ... ]}
// Template file: {"root": object}
// object:        {"id": "local id", "name", "tag", "layer", "active", "position", "rotation" (Euler),
//                 "scale", "components": [{"type", "enabled", "fields": {...}}], "children": [object...]}
//             or {"template": "templates/x.json", "id", "name", "active", "position", "rotation", "scale",
//                 "overrides": [{"path": "Child/Sub", "component": "Type", "fields": {...}}]}
// References name a local id ("hero"), or a path below one ("hero/Hand/Tip").

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace silk {

struct LoadReport {
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
    std::string summary() const;
};

// A scene built outside any world, at once, or null with the problems in `report`. A background load
// builds the same scene over frames (scene_build.h).
std::unique_ptr<Scene> loadSceneFile(const std::string& relativePath, const std::string& sceneName, LoadReport& report);
std::unique_ptr<Scene> loadSceneText(const std::string& text, const std::string& fileName, const std::string& sceneName,
                                     LoadReport& report);
// A template's prototype, kept in the assets library (templates are shared, never modified).
GameObject* loadTemplate(const std::string& relativePath, LoadReport& report);
// Parses a template from text (tests); not cached.
std::unique_ptr<GameObject> loadTemplateText(const std::string& text, const std::string& fileName, LoadReport& report);

// Serves scenes from JSON texts held in memory, by name (tests, tools that build scenes on the fly).
class TextSceneSource final : public SceneSource {
public:
    explicit TextSceneSource(std::map<std::string, std::string> texts) : texts_(std::move(texts)) {}
    bool has(const std::string& name) const override { return texts_.count(name) != 0; }
    std::unique_ptr<Scene> build(const std::string& name, std::string& error) override;
    std::vector<std::string> names() const override;
    // Parsed on a worker, built over frames (scene_build.h).
    std::unique_ptr<SceneBuild> startBuild(const std::string& name) override;

private:
    std::map<std::string, std::string> texts_;
};

// Serves the scenes under assets/scenes/: the scene name is the file name without ".json".
class FileSceneSource final : public SceneSource {
public:
    FileSceneSource();
    bool has(const std::string& name) const override;
    std::unique_ptr<Scene> build(const std::string& name, std::string& error) override;
    std::vector<std::string> names() const override;
    // Read and parsed on a worker, built over frames (scene_build.h).
    std::unique_ptr<SceneBuild> startBuild(const std::string& name) override;

private:
    std::vector<std::pair<std::string, std::string>> scenes_;  // name, relative path
};

}  // namespace silk
