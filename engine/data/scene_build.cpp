#include "engine/data/scene_build.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <system_error>

#include "engine/data/asset.h"
#include "engine/data/assets.h"

namespace silk {

using Wall = std::chrono::steady_clock;

// Object blocks depth first, one a call, in the order (and with the paths) the immediate loader's
// recursion takes them; children join their parent as they are made.
class FileSceneBuild::Walk {
public:
    using Sink = std::function<void(std::unique_ptr<GameObject>)>;
    Walk(detail::FileContext& ctx, std::vector<const Json*> roots, Sink sink) : ctx_(ctx), sink_(std::move(sink)) {
        levels_.push_back({nullptr, std::move(roots), 0, ""});
        settle();
    }

    bool done() const { return levels_.empty(); }

    void next() {
        Level& level = levels_.back();
        const Json& block = *level.blocks[level.next++];
        GameObject* parent = level.parent;
        const std::string parentPath = level.path;
        const Json* children = nullptr;
        std::unique_ptr<GameObject> g = detail::readObject(block, ctx_, parentPath, &children);
        if (g) {
            GameObject* made = g.get();
            if (parent) parent->addChild(std::move(g));
            else sink_(std::move(g));
            if (children && !children->empty()) {
                std::vector<const Json*> kids;
                kids.reserve(children->size());
                for (const Json& k : *children) kids.push_back(&k);
                levels_.push_back({made, std::move(kids), 0, ctx_.objectPath});
            }
        }
        settle();
    }

private:
    struct Level {
        GameObject* parent;
        std::vector<const Json*> blocks;
        size_t next;
        std::string path;  // of the parent, as the reader left it
    };

    // Leaves every finished level, putting the reader's position back as the recursion would.
    void settle() {
        while (!levels_.empty() && levels_.back().next >= levels_.back().blocks.size()) {
            ctx_.objectPath = levels_.back().path;
            levels_.pop_back();
        }
    }

    detail::FileContext& ctx_;
    Sink sink_;
    std::vector<Level> levels_;
};

// One file on its way: a template's prototype, or the scene itself.
struct FileSceneBuild::Part {
    std::vector<std::string> errors;
    detail::FileContext ctx{errors};
    std::unique_ptr<Walk> walk;
    std::unique_ptr<GameObject> root;  // a template's
};

// What is left of one step. Every step gets something done, however small its budget, so a build
// always ends.
struct FileSceneBuild::Budget {
    const SceneLoadPacing& pacing;
    Wall::time_point deadline;
    int blocks = 0;
    bool progressed = false;

    bool timeSpent() const { return progressed && pacing.seconds > 0 && Wall::now() >= deadline; }
    bool spent() const { return (pacing.objects > 0 && blocks >= pacing.objects) || timeSpent(); }
};

std::unique_ptr<FileSceneBuild> FileSceneBuild::fromFile(const std::string& relativePath, const std::string& sceneName) {
    detail::PrepareRequest r;
    r.file = relativePath;
    return std::unique_ptr<FileSceneBuild>(new FileSceneBuild(std::move(r), sceneName));
}

std::unique_ptr<FileSceneBuild> FileSceneBuild::fromText(std::string text, const std::string& fileName,
                                                         const std::string& sceneName) {
    detail::PrepareRequest r;
    r.text = std::move(text);
    r.file = fileName;
    return std::unique_ptr<FileSceneBuild>(new FileSceneBuild(std::move(r), sceneName));
}

FileSceneBuild::FileSceneBuild(detail::PrepareRequest request, std::string sceneName)
    : sceneName_(std::move(sceneName)), file_(request.file) {
    // What the worker must know of the main thread's state, taken now.
    assets::Library& library = assets::library();
    request.assetDir = library.directory();
    request.assetRoot = library.root();
    for (std::string& key : library.templateKeys()) request.cached.insert(std::move(key));
    const std::vector<AssetPrefetch::Kind>& kinds = AssetPrefetch::kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        request.assetKinds.push_back({i, kinds[i].folder, kinds[i].loadFile});
        for (std::string& key : kinds[i].loadedKeys()) request.loadedAssets.insert(std::move(key));
    }
    // The worker gets its own copy of everything it reads; the result comes back through the future.
    try {
        pending_ = std::async(std::launch::async, [request] { return detail::prepareScene(request); });
    } catch (const std::system_error&) {
        // No thread to be had: the same work, on the main thread, in the first step.
        pending_ = std::async(std::launch::deferred, [request] { return detail::prepareScene(request); });
    }
}

// Waits for a worker still running (it only reads files).
FileSceneBuild::~FileSceneBuild() = default;

bool FileSceneBuild::step(const SceneLoadPacing& pacing) {
    Budget budget{pacing, Wall::now() + std::chrono::duration_cast<Wall::duration>(std::chrono::duration<double>(pacing.seconds))};
    if (phase_ == Phase::Prepare) {
        if (!pacing.waitForWorker && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return false;
        prepared_ = pending_.get();
        if (!prepared_.errors.empty()) {
            errors_ = std::move(prepared_.errors);
            phase_ = Phase::Over;
            return true;
        }
        // Kept unless loaded meanwhile; the build then finds them as any load would.
        const std::vector<AssetPrefetch::Kind>& kinds = AssetPrefetch::kinds();
        for (detail::PreparedAsset& a : prepared_.assets) kinds[a.kind].keep(a.key, std::move(a.asset));
        prepared_.assets.clear();
        blocksTotal_ = prepared_.objects;
        for (const detail::PreparedTemplate& t : prepared_.templates) blocksTotal_ += t.objects;
        phase_ = Phase::Templates;
    }
    if (phase_ == Phase::Templates) {
        if (!stepTemplates(budget)) return false;
        phase_ = Phase::Scene;
    }
    if (phase_ == Phase::Scene) {
        if (!stepScene(budget)) return false;
        phase_ = Phase::Over;
    }
    return true;
}

bool FileSceneBuild::stepTemplates(Budget& budget) {
    assets::Library& library = assets::library();
    while (nextTemplate_ < prepared_.templates.size()) {
        if (budget.spent()) return false;
        detail::PreparedTemplate& t = prepared_.templates[nextTemplate_];
        if (!part_) {
            if (library.findTemplate(t.key)) {
                // Loaded at once by someone else meanwhile.
                blocksDone_ += t.objects;
                t.json = Json();
                ++nextTemplate_;
                continue;
            }
            part_ = std::make_unique<Part>();
            part_->ctx.file = t.path;
            if (!detail::checkTemplateTop(t.json, part_->ctx)) {
                // Left for the immediate loader, which reports it where the scene names it.
                part_.reset();
                ++nextTemplate_;
                continue;
            }
            Part* part = part_.get();
            part_->walk = std::make_unique<Walk>(part_->ctx, std::vector<const Json*>{&t.json["root"]},
                                                 [part](std::unique_ptr<GameObject> g) { part->root = std::move(g); });
        }
        // Marked as being read, as the immediate loader marks it, so a template inside that names it
        // is caught the same way.
        std::vector<std::string>& reading = library.templatesInProgress();
        reading.push_back(t.key);
        bool finished = advance(*part_, budget);
        reading.pop_back();
        if (!finished) return false;
        // A broken one is not kept: the immediate loader meets it again and reports it in place.
        if (part_->errors.empty() && part_->root) library.keepTemplate(t.key, std::move(part_->root));
        part_.reset();
        t.json = Json();
        ++nextTemplate_;
    }
    return true;
}

bool FileSceneBuild::stepScene(Budget& budget) {
    if (!part_) {
        part_ = std::make_unique<Part>();
        part_->ctx.file = file_;
        if (!detail::checkSceneTop(prepared_.json, part_->ctx)) {
            errors_ = std::move(part_->errors);
            part_.reset();
            return true;
        }
        scene_ = std::make_unique<Scene>(sceneName_);
        std::vector<const Json*> roots;
        for (const Json& o : prepared_.json["objects"]) roots.push_back(&o);
        Scene* scene = scene_.get();
        part_->walk = std::make_unique<Walk>(part_->ctx, std::move(roots),
                                             [scene](std::unique_ptr<GameObject> g) { scene->addRoot(std::move(g)); });
    }
    if (!advance(*part_, budget)) return false;
    errors_ = std::move(part_->errors);
    part_.reset();
    // As the immediate loader: on any problem nothing of the file is kept.
    if (!errors_.empty()) scene_.reset();
    prepared_.json = Json();
    return true;
}

bool FileSceneBuild::advance(Part& part, Budget& budget) {
    bool over = true;
    // A read that fails on the way ends the file, its error in part.errors: nothing of it is kept.
    detail::readGuarded(part.ctx.file, part.errors, [&] {
        while (!part.walk->done()) {
            if (budget.spent()) {
                over = false;
                return;
            }
            part.walk->next();
            ++blocksDone_;
            ++budget.blocks;
            budget.progressed = true;
        }
        // References once every object of the file exists; cheap, so they count against time only.
        constexpr size_t kReferencesAtOnce = 32;
        while (!part.ctx.runDeferred(kReferencesAtOnce)) {
            budget.progressed = true;
            if (budget.timeSpent()) {
                over = false;
                return;
            }
        }
    });
    return over;
}

float FileSceneBuild::fraction() const {
    if (phase_ == Phase::Prepare) return 0;
    if (phase_ == Phase::Over) return 1;
    // The worker's part is counted as a tenth.
    return 0.1f + 0.9f * static_cast<float>(blocksDone_) / static_cast<float>(std::max<size_t>(blocksTotal_, 1));
}

std::unique_ptr<Scene> FileSceneBuild::take(std::string& error) {
    error.clear();
    for (const std::string& e : errors_) error += (error.empty() ? "" : "\n") + e;
    if (phase_ != Phase::Over) {
        error = file_ + ": the build is not over";
        return nullptr;
    }
    return std::move(scene_);
}

}  // namespace silk
