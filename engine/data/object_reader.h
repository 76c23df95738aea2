#pragma once
// Reading the object blocks of a scene or template file into objects outside any world (the format is
// in scene_loader.h). The loader that builds a file at once and the build spread over frames both read
// through here, one block at a time, so both make the same objects and report the same errors.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/load_context.h"

namespace silk {

struct LoadReport;

namespace detail {

bool isComment(const std::string& key);

// Where the reader is in one file, the file's local ids, and the references waiting for every object
// of the file to exist.
class FileContext final : public LoadContext {
public:
    explicit FileContext(std::vector<std::string>& errors) : errors_(errors) {}

    void error(const std::string& message) override;
    void defer(std::function<void(LoadContext&)> fn) override;
    Object* resolve(const Json& value, const TypeInfo* componentType, std::string& why) override;
    GameObject* loadTemplate(const std::string& path, std::string& why) override;

    // Resolves every deferred reference.
    void runDeferred();
    // Resolves up to `count` of them; true once none is left.
    bool runDeferred(size_t count);

    std::unordered_map<std::string, GameObject*> ids;

private:
    struct Deferred {
        std::function<void(LoadContext&)> fn;
        std::string objectPath, field;
    };
    std::vector<std::string>& errors_;
    std::vector<Deferred> deferred_;
    size_t nextDeferred_ = 0;
};

// One object block without its children, under the object at `parentPath`. `children` is pointed at
// the block's "children" array when it has a well-formed one (else null). Null when the block is not
// an object at all; a template that cannot be had gives a stand-in named after the block.
std::unique_ptr<GameObject> readObject(const Json& j, FileContext& ctx, const std::string& parentPath,
                                       const Json** children);
// The block with its whole subtree.
std::unique_ptr<GameObject> readTree(const Json& j, FileContext& ctx, const std::string& parentPath);

// Runs `read`, the reading of one file's blocks. The readers check every value's type before they take
// it; should one slip all the same and the JSON library throw, the reason joins `errors` under the
// file's name and false ends the file's read: nothing of it is kept, and the game goes on.
bool readGuarded(const std::string& file, std::vector<std::string>& errors, const std::function<void()>& read);

// The file's text as JSON; false with the parser's position in `report`.
bool parseJson(const std::string& text, const std::string& file, Json& out, LoadReport& report);
// The top of a scene file ({"objects": [...]}) or a template file ({"root": {...}}); false when it
// cannot be read on. Unknown keys beside it are errors too, but reading goes on.
bool checkSceneTop(const Json& j, FileContext& ctx);
bool checkTemplateTop(const Json& j, FileContext& ctx);

}  // namespace detail
}  // namespace silk
