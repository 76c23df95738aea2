// The system's place on a world, its settings, and the order of one step.

#include "engine/physics/physics_system.h"

#include <optional>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/physics/components/collider.h"
#include "engine/physics/components/rigidbody.h"
#include "engine/physics/components/spring_joint.h"

namespace silk {

namespace {
const char* const kSettingsFile = "settings/physics.json";
}  // namespace

PhysicsSystem::PhysicsSystem(const PhysicsSettings& settings) : world_(settings) { nameLayers(settings); }

PhysicsSystem::~PhysicsSystem() {
    // The world tears its scenes down before its systems, so normally nothing is left; a system taken
    // away earlier leaves its components pointing nowhere, so cut them loose.
    for (Rigidbody* rb : bodies_) {
        rb->system_ = nullptr;
        rb->body_ = {};
    }
    for (Collider* c : colliders_) {
        c->system_ = nullptr;
        c->handle_ = {};
        c->owner_ = nullptr;
    }
    for (SpringJoint* j : joints_) j->system_ = nullptr;
}

PhysicsSystem* PhysicsSystem::find(const World& world) { return world.findSystem<PhysicsSystem>(); }

PhysicsSystem& PhysicsSystem::of(World& world) {
    if (PhysicsSystem* s = find(world)) return *s;
    return install(world);
}

PhysicsSystem& PhysicsSystem::install(World& world, const PhysicsSettings& settings) {
    if (PhysicsSystem* s = find(world)) {
        if (&settings != &projectSettings())
            log::warning("physics: this world already has its physics; the settings given now are not used");
        return *s;
    }
    auto owned = std::make_unique<PhysicsSystem>(settings);
    PhysicsSystem& s = *owned;
    world.own(std::move(owned));
    return s;
}

const PhysicsSettings& PhysicsSystem::projectSettings() {
    assets::Library& library = assets::library();
    const std::string key = library.key(kSettingsFile);
    if (std::shared_ptr<const PhysicsSettings> kept = library.find<const PhysicsSettings>(key)) return *kept;
    std::optional<PhysicsSettings> loaded = PhysicsSettings::loadFile(assets::path(kSettingsFile));
    if (!loaded) {
        log::warning("physics: using the default settings (one layer, no tags)");
        loaded.emplace();
    }
    return *library.keep(key, std::make_shared<const PhysicsSettings>(std::move(*loaded)));
}

void PhysicsSystem::nameLayers(const PhysicsSettings& settings) {
    for (int i = 0; i < layers::kCount; ++i) layers::setName(i, std::string(settings.layerName(i)));
}

// A checked cast: a collider or body made straight on the physics world by other code carries a user
// value of its own, which may name any object or none.
Collider* PhysicsSystem::colliderOf(uint64_t user) {
    return dynamic_cast<Collider*>(Object::find(ObjectId::unpack(user)));
}

Rigidbody* PhysicsSystem::bodyOf(uint64_t user) {
    return dynamic_cast<Rigidbody*>(Object::find(ObjectId::unpack(user)));
}

void PhysicsSystem::physicsStep(float dt) {
    pullMoved();
    applyJoints();
    world_.step(dt);
    pushPoses();
    deliverEvents();
}

}  // namespace silk
