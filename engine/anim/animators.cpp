// The animator system: its place on a world, the shared library and the per-frame step.
#include "engine/anim/animators.h"

#include <cstdlib>
#include <future>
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

// The read preloadSharedLibrary started. It and the library it gives are kept in the assets library
// under the folder's own key, so a change of folder drops both (waiting for a read still running).
struct ReadAhead {
    std::future<LoadedLibrary> result;
};

}  // namespace

void Animators::preloadSharedLibrary() {
    assets::Library& folder = assets::library();
    const std::string& key = folder.root();
    if (folder.find<const AnimationLibrary>(key) || folder.find<ReadAhead>(key)) return;
    // The assets library outlives every static; a read still running when the program ends is waited
    // for before the statics it may use go.
    static const bool waitAtExit = std::atexit([] {
        assets::Library& folder = assets::library();
        folder.drop<ReadAhead>(folder.root());
    }) == 0;
    (void)waitAtExit;
    auto ahead = std::make_shared<ReadAhead>();
    try {
        ahead->result = std::async(std::launch::async, [dir = folder.directory()] { return readLibrary(dir); });
    } catch (const std::system_error&) {
        // No thread to be had: read at first use, as without a preload.
        return;
    }
    folder.keep(key, std::move(ahead));
}

std::shared_ptr<const AnimationLibrary> Animators::sharedLibrary() {
    assets::Library& folder = assets::library();
    const std::string& key = folder.root();
    if (std::shared_ptr<const AnimationLibrary> kept = folder.find<const AnimationLibrary>(key)) return kept;
    LoadedLibrary loaded;
    if (std::shared_ptr<ReadAhead> ahead = folder.find<ReadAhead>(key)) {
        loaded = ahead->result.get();
        folder.drop<ReadAhead>(key);
    }
    if (!loaded.library) loaded = readLibrary(folder.directory());
    log::write(loaded.log);
    return folder.keep(key, std::move(loaded.library));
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
