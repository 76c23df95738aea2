// Objects in a world: creation, activation, enabling, destruction and the per-type index.
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>

#include "engine/core/describe.h"
#include "engine/core/log.h"

namespace silk {

namespace {
// Worlds nest: each one remembers the world that was current when it was built and puts it back
// when it goes.
World* gCurrent = nullptr;
const std::vector<Component*> kEmpty;
}  // namespace

World::World() {
    Object::claimMainThread();
    previous_ = gCurrent;
    gCurrent = this;
    // Room for the usual handful per frame, so the first sequence to end or object to go allocates
    // nothing in a running game.
    finishedSequences_.reserve(32);
    destroyBatch_.reserve(32);
    destroyQueue_.reserve(32);
    // The shared generator restarts from a constant, so each new world begins with the same random
    // sequence.
    Random::shared().setSeed(kRandomSeed);
}

World::~World() {
    // Tear everything down with its destruction calls, scene by scene.
    ++iterating_;
    // All scenes are torn down before any root is freed, so a destruction call can still reach
    // objects in other scenes.
    for (auto& s : scenes_)
        for (auto& r : s->roots_) teardown(*r);
    --iterating_;
    for (auto& s : scenes_) s->roots_.clear();
    sequences_.clear();
    finishedSequences_.clear();
    scenes_.clear();
    // Owned systems go last: destruction calls above may still have used them.
    while (!ownedSystems_.empty()) {
        // Systems go newest first, and each is removed from the world while it still exists.
        removeSystem(ownedSystems_.back().get());
        ownedSystems_.pop_back();
    }
    // Systems someone else owns may outlive the world.
    std::vector<WorldSystem*> others;
    // Swapped out first, so the loop does not walk systems_ itself while worldGone() runs.
    others.swap(systems_);
    for (WorldSystem* s : others) s->worldGone();
    if (gCurrent == this) gCurrent = previous_;
}

World* World::current() { return gCurrent; }

// --- Scenes (attach) ---------------------------------------------------------------------------

Scene& World::createScene(const std::string& name) {
    // The new scene becomes active only when there is no active one yet.
    return attachScene(std::make_unique<Scene>(name), active_ == nullptr);
}

Scene& World::attachScene(std::unique_ptr<Scene> scene, bool makeActive) {
    // One count for every world in the process, so no two loads anywhere share a serial.
    static std::atomic<uint64_t> loads{0};
    Scene& s = *scene;
    s.world_ = this;
    // Serials start at 1. The persistent scene does not pass through here and takes none.
    s.loadSerial_ = ++loads;
    scenes_.push_back(std::move(scene));
    if (makeActive || !active_) active_ = &s;
    // Every object of the scene exists (and is findable) before the first creation call. The roots are
    // copied first: a creation call may move its root to the persistent scene.
    for (auto& r : s.roots_) attachTree(*r, &s);
    // The first loop has set world, scene and index entries for the whole scene; only now do
    // creation calls start, for all roots in one go.
    std::vector<GameObject*> roots;
    for (auto& r : s.roots_) roots.push_back(r.get());
    activateTrees(roots);
    return s;
}

// Made on first use and added straight to the list, so it never becomes the active scene by being
// created.
Scene& World::persistentScene() {
    if (!persistent_) {
        auto s = std::make_unique<Scene>("DontDestroyOnLoad");
        s->persistent_ = true;
        s->world_ = this;
        persistent_ = s.get();
        scenes_.push_back(std::move(s));
    }
    return *persistent_;
}

Scene* World::findScene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// --- Objects -------------------------------------------------------------------------------

GameObject* World::createObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(name);
    GameObject* g = obj.get();
    if (parent) {
        GameObject& p = parent->gameObject();
        g->parent_ = &p;
        p.children_.push_back(std::move(obj));
        attachTree(*g, p.scene_);
    } else {
        // Without an active scene this makes one, and attachScene() makes it active, so the next
        // root object lands in the same scene.
        Scene& s = active_ ? *active_ : createScene("Untitled");
        s.addRoot(std::move(obj));
        attachTree(*g, &s);
    }
    activateTree(*g);
    return g;
}

// Prepares a subtree for life in this world without running any component code. It must run once
// per subtree, since a second pass would enter each component in the index twice. A mere change of
// scene uses attachTreeScene() instead.
void World::attachTree(GameObject& object, Scene* scene) {
    object.world_ = this;
    object.scene_ = scene;
    object.transform_.markDirty();
    for (auto& c : object.components_) addToIndex(*c);
    for (auto& child : object.children_) attachTree(*child, scene);
}

// Marks and lists parents before their children, so a child's test of its parent sees the new
// state. An object that is switched off or being destroyed stops the walk, and everything below it
// stays inactive. One that is already active is skipped too, so it is not listed a second time.
void World::markActive(GameObject& object, std::vector<GameObject*>& activated) {
    bool parentActive = !object.parent_ || object.parent_->activeInHierarchy_;
    if (!object.activeSelf_ || !parentActive || object.destroying_ || object.activeInHierarchy_) return;
    object.activeInHierarchy_ = true;
    activated.push_back(&object);
    for (auto& child : object.children_) markActive(*child, activated);
}

void World::activateTree(GameObject& object) {
    GameObject* root = &object;
    activateTrees(std::span<GameObject* const>(&root, 1));
}

void World::activateTrees(std::span<GameObject* const> roots) {
    // A creation call may activate more objects, so each level of nesting has lists of its own.
    if (activations_.size() <= activationDepth_) activations_.push_back(std::make_unique<Activation>());
    // The lists are held by pointer, so this reference stays good when a nested call adds a level
    // to activations_. Reusing them by depth saves allocating on each activation.
    Activation& a = *activations_[activationDepth_];
    // Gives the level back on every way out, including an exception thrown by a creation call.
    struct Level {
        size_t& depth;
        explicit Level(size_t& d) : depth(d) { ++depth; }
        ~Level() { --depth; }
    } level(activationDepth_);
    // The whole subtree counts as active before the first creation call, so a search made on creation
    // finds every object that is about to come alive; then components are created in file order.
    a.marked.clear();
    for (GameObject* r : roots) markActive(*r, a.marked);
    // Raw pointers could dangle once creation calls run, so the walk goes through references that
    // can come back null.
    a.order.assign(a.marked.begin(), a.marked.end());
    for (const Ref<GameObject>& ref : a.order) {
        GameObject* g = ref.get();
        // A creation call may deactivate or destroy objects further down the list.
        if (!g || !g->activeInHierarchy_ || g->destroying_) continue;
        // Counts by index and reads the size each round, because a creation call may add
        // components and make the vector reallocate. A component added that way is already created
        // and running when the loop gets to it, so it is not started twice.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            if (!g->activeInHierarchy_) break;
            Component& c = *g->components_[i];
            if (c.destroying_) continue;
            if (!c.created_) createComponent(c);
            // All three conditions are tested again because onCreate() may have switched off the
            // component or its object, or begun its destruction.
            if (c.enabled_ && g->activeInHierarchy_ && !c.destroying_) enableComponent(c);
        }
    }
}

// Switches off the object before its children. The components keep their enabled_ flag, so those
// still set to enabled run again when the object is next activated, while stopped sequences do not
// resume by themselves here.
void World::deactivateTree(GameObject& object) {
    if (!object.activeInHierarchy_) return;
    object.activeInHierarchy_ = false;
    for (auto& c : object.components_) {
        if (c->running_) disableComponent(*c);
        stopSequences(*c, {}, true);
    }
    for (auto& child : object.children_) deactivateTree(*child);
}

void World::createComponent(Component& c) {
    // Set before the call, so an activation from inside onCreate() does not create the component
    // again.
    c.created_ = true;
    c.onCreate();
}

void World::enableComponent(Component& c) {
    if (c.running_) return;
    // Set before anything else, so a nested enable returns at once and the component cannot take
    // two slots in the same list.
    c.running_ = true;
    const TypeInfo& t = *c.type_;
    if (t.hasFixedStep) {
        // The slot is the component's position in the list, which lets disableComponent() find it
        // without a search.
        c.fixedSlot_ = static_cast<int>(fixedList_.size());
        fixedList_.push_back(&c);
    }
    if (t.hasFrame) {
        c.frameSlot_ = static_cast<int>(frameList_.size());
        frameList_.push_back(&c);
    }
    if (t.hasLateFrame) {
        c.lateSlot_ = static_cast<int>(lateList_.size());
        lateList_.push_back(&c);
    }
    // The start is only queued here, so onEnable() comes before it.
    if (!c.started_) pendingStarts_.push_back(c.id());
    c.onEnable();
}

// Leaves holes instead of erasing, since erasing would shift the slots of later components.
// Disabling B in [A, B, C] leaves [A, null, C] and C keeps slot 2; the dirty flag records that the
// list has a hole. Whoever walks these lists must expect null entries.
void World::disableComponent(Component& c) {
    if (!c.running_) return;
    c.running_ = false;
    if (c.fixedSlot_ >= 0) {
        fixedList_[c.fixedSlot_] = nullptr;
        c.fixedSlot_ = -1;
        fixedDirty_ = true;
    }
    if (c.frameSlot_ >= 0) {
        frameList_[c.frameSlot_] = nullptr;
        c.frameSlot_ = -1;
        frameDirty_ = true;
    }
    if (c.lateSlot_ >= 0) {
        lateList_[c.lateSlot_] = nullptr;
        c.lateSlot_ = -1;
        lateDirty_ = true;
    }
    c.onDisable();
}

void World::setComponentEnabled(Component& c, bool on) {
    if (c.enabled_ == on) return;
    c.enabled_ = on;
    // A component being destroyed only records the flag; it gets no further enable or disable call
    // from here.
    if (c.destroying_) return;
    GameObject& g = *c.owner_;
    if (on && g.activeInHierarchy_) {
        if (!c.created_) createComponent(c);
        // onCreate() may have disabled the component or deactivated its object, so both are
        // checked again.
        if (c.enabled_ && g.activeInHierarchy_) enableComponent(c);
    } else if (!on) {
        disableComponent(c);
    }
}

// The type needs a create function; abstract types have none. On an active object, creation and
// enabling happen before this returns. On an inactive one the component is only stored and
// indexed, and waits for activateTrees().
Component* World::addComponent(GameObject& object, const TypeInfo& type) {
    std::unique_ptr<Component> owned = type.create();
    Component* c = owned.get();
    c->owner_ = &object;
    c->type_ = &type;
    object.components_.push_back(std::move(owned));
    addToIndex(*c);
    if (object.activeInHierarchy_) {
        createComponent(*c);
        if (c->enabled_ && object.activeInHierarchy_ && !c->destroying_) enableComponent(*c);
    }
    return c;
}

void World::setObjectActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    // Recorded even under an inactive parent. markActive() then lists nothing, and the object
    // comes alive when its parent does.
    object.activeSelf_ = active;
    if (active) activateTree(object);
    else deactivateTree(object);
}

void World::reparent(GameObject& object, GameObject* parent, bool keepWorld) {
    if (parent == object.parent_) return;
    if (parent && parent->transform_.isChildOf(object.transform_)) {
        log::error("cannot parent ", object.path(), " under its own descendant ", parent->path());
        return;
    }
    // The world pose must be read before the parent changes, because afterwards it would be
    // computed from the new parent.
    Vector3 wp = object.transform_.position();
    Quaternion wr = object.transform_.rotation();
    Vector3 ws = object.transform_.lossyScale();
    uint64_t versionBefore = object.transform_.version();

    // Ownership moves from one list to the other, while the object's address, and so every pointer
    // to it, stays the same.
    auto& from = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    std::unique_ptr<GameObject> self;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == &object) {
            self = std::move(*it);
            from.erase(it);
            break;
        }
    // A child takes its parent's scene. A root stays in its scene, except that one leaving the
    // persistent scene goes to the active scene.
    Scene* scene = parent ? parent->scene_ : (object.scene_ && !object.scene_->persistent_ ? object.scene_ : active_);
    object.parent_ = parent;
    if (parent) parent->children_.push_back(std::move(self));
    else scene->roots_.push_back(std::move(self));
    if (scene != object.scene_) attachTreeScene(object, scene);
    object.transform_.markDirty();
    if (keepWorld) {
        object.transform_.setPositionAndRotation(wp, wr);
        Vector3 ps = parent ? parent->transform_.lossyScale() : Vector3::one();
        // Divides axis by axis: world scale 6 under a parent scale of 2 gives local 3. Where the
        // parent's scale is about zero the world value is used as it is, which avoids dividing by
        // zero.
        auto d = [](float a, float b) { return std::fabs(b) > kEpsilon ? a / b : a; };
        object.transform_.setLocalScale({d(ws.x, ps.x), d(ws.y, ps.y), d(ws.z, ps.z)});
    }
    object.transform_.keepVersionGrowing(versionBefore);
    // Calls are made only if the effective state changes, so a move between two active parents
    // disables and enables nothing.
    bool shouldBeActive = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (shouldBeActive && !object.activeInHierarchy_) activateTree(object);
    else if (!shouldBeActive && object.activeInHierarchy_) deactivateTree(object);
}

void World::attachTreeScene(GameObject& object, Scene* scene) {
    object.scene_ = scene;
    for (auto& c : object.children_) attachTreeScene(*c, scene);
}

void World::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Only a root survives on its own; a child goes with its root, as players of the old scene expect.
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    // The call also creates the persistent scene when needed, so persistent_ can be used directly
    // below.
    if (root->scene_ == &persistentScene()) return;
    auto& from = root->scene_->roots_;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == root) {
            persistent_->roots_.push_back(std::move(*it));
            from.erase(it);
            break;
        }
    attachTreeScene(*root, persistent_);
    root->persistent_ = true;
}

// --- Index -----------------------------------------------------------------------------------

void World::addToIndex(Component& c) {
    int level = 0;
    // Enters the component in the list of its own type (level 0) and of each base, stopping before
    // Component, whose depth is 0, or after six levels. A type at depth 2 thus joins two lists,
    // and a search for the base type finds it too.
    for (const TypeInfo* t = c.type_; t && t->depth > 0 && level < 6; t = t->base, ++level) {
        if (static_cast<int>(index_.size()) <= t->index) index_.resize(t->index + 1);
        auto& list = index_[t->index];
        c.indexSlots_[level] = static_cast<int>(list.size());
        list.push_back(&c);
    }
}

void World::removeFromIndex(Component& c) {
    int level = 0;
    for (const TypeInfo* t = c.type_; t && t->depth > 0 && level < 6; t = t->base, ++level) {
        int slot = c.indexSlots_[level];
        // A slot of -1 means the component is not in this list.
        if (slot < 0) continue;
        auto& list = index_[t->index];
        // Swap-remove; the moved component learns its new slot at this level.
        Component* last = list.back();
        list[slot] = last;
        // The last entry may be of a more derived type, so its level differs from this one: a
        // component of depth 3 in the list of a depth 1 type keeps that slot at level 2.
        int lastLevel = last->type_->depth - t->depth;
        last->indexSlots_[lastLevel] = slot;
        list.pop_back();
        // Must come after the write above. When the component is itself the last entry, that write
        // stores its old slot again, and this clears it.
        c.indexSlots_[level] = -1;
    }
}

// A type without a list yet gets a shared empty one, so callers can loop without a check. The
// reference is to the live list, which changes as components are added or destroyed.
const std::vector<Component*>& World::index(const TypeInfo& type) const {
    if (type.index < 0 || type.index >= static_cast<int>(index_.size())) return kEmpty;
    return index_[type.index];
}

Component* World::findObjectOfType(const TypeInfo& type, bool includeInactive) const {
    // Inactive refers to the object; a disabled component on an active object is still returned.
    // Removal reorders the list, so the first match need not be the oldest.
    for (Component* c : index(type))
        if (!c->destroying_ && (includeInactive || c->owner_->activeInHierarchy_)) return c;
    return nullptr;
}

GameObject* World::findByPath(std::string_view path) const {
    // The active scene has precedence, then the others in the order they were added.
    if (active_)
        if (GameObject* g = active_->find(path)) return g;
    for (const auto& s : scenes_)
        if (s.get() != active_)
            if (GameObject* g = s->find(path)) return g;
    return nullptr;
}

// --- Copies ------------------------------------------------------------------------------------

struct World::CloneState final : Remap {
    std::vector<std::pair<ObjectId, ObjectId>> pairs;  // old id -> new id, sorted before use
    std::vector<std::pair<const Component*, Component*>> components;
    // An id outside the copied tree comes back unchanged, so a copied reference to something
    // elsewhere still points at the same object. The binary search needs pairs sorted by packed().
    ObjectId map(ObjectId id) const override {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), id,
                                   [](const auto& p, ObjectId v) { return p.first.packed() < v.packed(); });
        return it != pairs.end() && it->first == id ? it->second : id;
    }
};

// Builds the objects and empty components of a copy and notes which id became which. Field values
// are left to the caller, once the pairs are complete. Anything being destroyed is left out, and
// so are components whose type has no create function.
std::unique_ptr<GameObject> World::cloneTree(const GameObject& src, CloneState& state) {
    // Static: copies are built outside any world and attached afterwards.
    auto g = std::make_unique<GameObject>(src.name_);
    g->tag_ = src.tag_;
    g->layer_ = src.layer_;
    g->activeSelf_ = src.activeSelf_;
    g->transform_.setLocal(src.transform_.localPosition(), src.transform_.localRotation(), src.transform_.localScale());
    state.pairs.push_back({src.id(), g->id()});
    for (const auto& c : src.components_) {
        if (c->destroying_ || !c->type_->create) continue;
        std::unique_ptr<Component> copy = c->type_->create();
        copy->owner_ = g.get();
        copy->type_ = c->type_;
        copy->enabled_ = c->enabled_;
        state.pairs.push_back({c->id(), copy->id()});
        state.components.push_back({c.get(), copy.get()});
        g->components_.push_back(std::move(copy));
    }
    for (const auto& child : src.children_) {
        if (child->destroying_) continue;
        std::unique_ptr<GameObject> cc = cloneTree(*child, state);
        cc->parent_ = g.get();
        g->children_.push_back(std::move(cc));
    }
    return g;
}

// The result belongs to the caller and to no world: nothing is indexed or activated, and no
// creation call runs.
std::unique_ptr<GameObject> World::copyTree(const GameObject& original) {
    CloneState state;
    std::unique_ptr<GameObject> copy = cloneTree(original, state);
    std::sort(state.pairs.begin(), state.pairs.end(),
              [](const auto& a, const auto& b) { return a.first.packed() < b.first.packed(); });
    for (auto& [from, to] : state.components) from->type_->fields.copy(from, to, state);
    return copy;
}

GameObject* World::instantiate(const GameObject& original, Transform* parent) {
    // An original in a world is copied at its world pose, even under another parent. One outside a
    // world keeps its local pose, which then counts relative to the new parent; the pose arguments
    // are ignored.
    if (original.world_) return place(original, parent, original.transform_.position(), original.transform_.rotation(), true);
    return place(original, parent, {}, {}, false);
}

GameObject* World::instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return place(original, parent, position, rotation, true);
}

GameObject* World::place(const GameObject& original, Transform* parent, Vector3 position, Quaternion rotation, bool setPose) {
    CloneState state;
    std::unique_ptr<GameObject> copy = cloneTree(original, state);
    // map() does a binary search, so the pairs must be sorted before the field copy starts asking
    // for ids.
    std::sort(state.pairs.begin(), state.pairs.end(),
              [](const auto& a, const auto& b) { return a.first.packed() < b.first.packed(); });
    // Field values after every object of the copy exists, so references inside it can be remapped.
    for (auto& [from, to] : state.components) from->type_->fields.copy(from, to, state);
    GameObject* g = copy.get();
    if (parent) {
        GameObject& p = parent->gameObject();
        g->parent_ = &p;
        p.children_.push_back(std::move(copy));
        attachTree(*g, p.scene_);
    } else {
        Scene& s = active_ ? *active_ : createScene("Untitled");
        s.addRoot(std::move(copy));
        attachTree(*g, &s);
    }
    // Placed before activation, so creation calls already see the final pose.
    if (setPose) g->transform_.setPositionAndRotation(position, rotation);
    activateTree(*g);
    return g;
}

// --- Destruction -------------------------------------------------------------------------------

void World::destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay > 0) {
        // The due time is in scaled game time, so a time scale of 0 holds it back. The object is
        // noted by id and may disappear earlier.
        timedDestroys_.push_back({object->id(), clock_.time + delay});
        return;
    }
    // The object stays whole until processDestroys() runs; only this flag tells that it is going.
    object->destroyRequested_ = true;
    destroyQueue_.push_back(object->id());
}

void World::destroy(Component* component) {
    if (component) destroyQueue_.push_back(component->id());
}

// Runs the destruction calls but frees nothing. The object's components are disabled first, then
// the children are torn down completely, then its own components get onDestroy(). So a parent is
// disabled before its children but destroyed after them.
void World::teardown(GameObject& object) {
    if (object.destroying_) return;
    // Set before any call, so a teardown started again from inside one returns at once.
    object.destroying_ = true;
    object.activeInHierarchy_ = false;
    for (auto& c : object.components_)
        if (c->running_) disableComponent(*c);
    for (auto& child : object.children_) teardown(*child);
    for (auto& c : object.components_) teardownComponent(*c);
}

void World::teardownComponent(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    // Matters when a single component is removed; teardown() has already disabled those of a whole
    // object.
    if (c.running_) disableComponent(c);
    stopSequences(c, {}, true);
    cancelInvokes(c, {}, true);
    // A component that never became active had no onCreate(), so it gets no onDestroy() either.
    if (c.created_) c.onDestroy();
    // Left until last. During onDestroy() the component is still in the index, but
    // findObjectOfType() passes over it because destroying_ is set.
    removeFromIndex(c);
}

// Erasing the owning pointer frees the object with all its children, so teardown() must have run
// first and the reference is dead afterwards.
void World::releaseObject(GameObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &object) {
            list.erase(it);
            return;
        }
}

void World::processDestroys() {
    // Destruction calls may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        destroyBatch_.clear();
        // New requests go into the emptied queue while this batch is walked, and are handled in
        // the next round. Swapping also keeps both buffers' memory for reuse.
        destroyBatch_.swap(destroyQueue_);
        for (ObjectId id : destroyBatch_) {
            Object* o = Object::find(id);
            // An object queued twice, or already freed along with its parent, is no longer found
            // and is skipped.
            if (!o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                teardown(*g);
                releaseObject(*g);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                GameObject& owner = *c->owner_;
                teardownComponent(*c);
                // Searched only after the teardown, since onDestroy() may have changed the list.
                // Erasing the entry frees the component.
                auto& list = owner.components_;
                for (auto it = list.begin(); it != list.end(); ++it)
                    if (it->get() == c) {
                        list.erase(it);
                        break;
                    }
            }
        }
    }
}

}  // namespace silk
