#pragma once
// Steps every enabled Animator of a world in the animate phase (after the timed sequences, before the
// late calls, so cameras follow the animated pose), after the tweens. The app installs it from its
// system list (engine/app/systems.h); in a world without one the first animator installs it. It walks
// the world's per-type list of animators, never the scene.
//
// Controllers, rigs and clips come from one animation library. By default that is the library of the
// asset folder, read on first use and kept in the assets library until the folder changes; a test or
// tool can give a world its own library, before its animators set up (they read the library once).

#include <memory>

#include "engine/anim/library.h"
#include "engine/core/world.h"

namespace silk {

class Animators final : public WorldSystem {
public:
    explicit Animators(World& world);
    ~Animators() override;
    Animators(const Animators&) = delete;
    Animators& operator=(const Animators&) = delete;

    // The world's animator system: the app's comes from its system list (engine/app/systems.h); a
    // world without one gets one on first use (owned until the world goes).
    static Animators& of(World& world);
    static Animators* find(const World& world);

    // Everything under the asset folder's rigs/, clips/ and controllers/, read on the first call (or
    // taken from the read that preloadSharedLibrary started, waiting for it if need be).
    static std::shared_ptr<const AnimationLibrary> sharedLibrary();
    // Starts reading the shared library on a worker, so the first animator need not read it inside
    // a frame. Its problems reach the log when the library is first used, as without it. Call it once
    // the asset folder is settled; a read started for another folder is thrown away, unheard, when the
    // folder changes.
    static void preloadSharedLibrary();

    // The shared one stays while the asset folder does.
    const AnimationLibrary& library() const { return library_ ? *library_ : *sharedLibrary(); }
    void setLibrary(std::shared_ptr<const AnimationLibrary> library) { library_ = std::move(library); }

    void animate(float dt) override;

private:
    World* world_;
    std::shared_ptr<const AnimationLibrary> library_;
};

}  // namespace silk
