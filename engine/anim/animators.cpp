// The animator system: its place on a world, the shared library and the per-frame step.
#include "engine/anim/animators.h"

#include <future>
#include <mutex>
#include <system_error>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/data/assets.h"

namespace silk {

Animators::Animators(World& world) : world_(&world) {
    world.addSystem(this);
}

Animators::~Animators() {
    if (world_) world_->removeSystem(this);
}

Animators* Animators::find(const World& world) { return world.findSystem<Animators>(); }

Animators& Animators::of(World& world) {
    if (Animators* a = find(world)) return *a;
    return static_cast<Animators&>(*world.own(std::make_unique<Animators>(world)));
}

namespace {

struct LoadedLibrary {
    std::shared_ptr<const AnimationLibrary> library;
    std::vector<log::Entry> log;  // what the read said, for the log at first use
};

LoadedLibrary readLibrary(const std::string& dir) {
    log::Hold hold;
    auto lib = std::make_shared<AnimationLibrary>();
    // A bad file is reported by the library and left out; the rest still plays.
    lib->loadAll(dir);
    return {std::move(lib), hold.take()};
}

struct Preload {
    std::mutex mutex;
    bool started = false;
    std::string dir;
    std::future<LoadedLibrary> result;
};

Preload& preload() {
    static Preload p;
    return p;
}

}  // namespace

void Animators::preloadSharedLibrary() {
    Preload& p = preload();
    std::lock_guard lock(p.mutex);
    if (p.started) return;
    p.started = true;
    p.dir = assets::directory();
    try {
        p.result = std::async(std::launch::async, [dir = p.dir] { return readLibrary(dir); });
    } catch (const std::system_error&) {
        // No thread to be had: read at first use, as without a preload.
    }
}

const std::shared_ptr<const AnimationLibrary>& Animators::sharedLibrary() {
    static const std::shared_ptr<const AnimationLibrary> library = [] {
        LoadedLibrary loaded;
        Preload& p = preload();
        {
            std::lock_guard lock(p.mutex);
            if (p.result.valid()) {
                LoadedLibrary early = p.result.get();
                if (p.dir == assets::directory()) loaded = std::move(early);
            }
        }
        if (!loaded.library) loaded = readLibrary(assets::directory());
        log::write(loaded.log);
        return loaded.library;
    }();
    return library;
}

void Animators::animate(float dt) {
    const TypeInfo& type = TypeInfo::of<Animator>();
    // Animators made during the pass (an event instantiating a template) wait for the next frame. The
    // list is fetched again each time because any new component type may move the index's storage.
    const size_t n = world_->index(type).size();
    for (size_t i = 0; i < n; ++i) {
        const std::vector<Component*>& list = world_->index(type);
        if (i >= list.size()) break;
        auto* animator = static_cast<Animator*>(list[i]);
        if (animator->isActiveAndEnabled()) animator->step(dt);
    }
}

}  // namespace silk
