#pragma once
// A scene file built over frames for a background load. A worker reads and parses the file and the
// templates it names that are not cached yet (scene_prepare.h); the main thread then makes the
// templates' prototypes and the scene's objects a block at a time, as the pacing allows, and resolves
// the references once every object exists. Nothing is in a world until the world attaches the
// finished scene, at once. The scene and its errors are the ones the immediate loader gives.

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/object_reader.h"
#include "engine/data/scene_prepare.h"

namespace silk {

class FileSceneBuild final : public SceneBuild {
public:
    // A file under the asset folder, named as the immediate loader names it ("scenes/Lobby.json").
    static std::unique_ptr<FileSceneBuild> fromFile(const std::string& relativePath, const std::string& sceneName);
    // A scene's text; `fileName` names it in errors.
    static std::unique_ptr<FileSceneBuild> fromText(std::string text, const std::string& fileName,
                                                    const std::string& sceneName);
    ~FileSceneBuild() override;

    bool step(const SceneLoadPacing& pacing) override;
    float fraction() const override;
    std::unique_ptr<Scene> take(std::string& error) override;

private:
    class Walk;
    struct Part;
    struct Budget;

    enum class Phase { Prepare, Templates, Scene, Over };

    FileSceneBuild(detail::PrepareRequest request, std::string sceneName);
    bool stepTemplates(Budget& budget);
    bool stepScene(Budget& budget);
    bool advance(Part& part, Budget& budget);

    std::string sceneName_, file_;
    Phase phase_ = Phase::Prepare;
    std::future<detail::PreparedScene> pending_;
    detail::PreparedScene prepared_;
    size_t nextTemplate_ = 0;
    std::unique_ptr<Part> part_;  // the template or the scene being built
    std::unique_ptr<Scene> scene_;
    std::vector<std::string> errors_;
    size_t blocksDone_ = 0, blocksTotal_ = 0;
};

}  // namespace silk
