#pragma once
// The world: loaded scenes, the clock, and one frame of the game in a fixed order.

#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"

namespace silk {

// Engine services that take part in the frame (physics, input, tweens, rendering, the Android
// side's messages). Each hook runs at its place in World::frame; the engine's own systems are
// installed from one list (engine/app/systems.h), whose order is the order within each phase.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void frameStart() {}
    virtual void physicsStep(float step) {}
    virtual void input() {}
    virtual void animate(float dt) {}
    virtual void render() {}
    virtual void frameEnd() {}
    // The app goes to the background (true) or comes back; delivered with World::pause, before the
    // components hear of it.
    virtual void appPaused(bool paused) {}
    // The world is going while this system (not owned by it) stays: forget it.
    virtual void worldGone() {}
};

// A system's class name, for messages ("Tweens", "ui::UiSystem").
std::string systemName(const WorldSystem& system);

// How much of a frame a background load may take. The default builds the whole scene in the frame
// after the request and waits for any work done off the main thread, so runs with a fixed frame time
// repeat exactly; a window on a real clock spreads the building over frames instead.
struct SceneLoadPacing {
    // Main-thread time one frame may spend building, in seconds; 0: no limit.
    double seconds = 0;
    // Objects one frame may build; 0: no limit (tests spread a build with it, frame by frame).
    int objects = 0;
    // Whether a frame whose build depends on work still running off the main thread waits for it
    // (repeatable runs) or looks again next frame (a game on a real clock).
    bool waitForWorker = true;

    // What a window on a real clock uses: about an eighth of a 60 Hz frame, never a wait.
    static SceneLoadPacing realTime() { return {0.002, 0, false}; }
};

// A scene being built a slice at a time, for a background load. Whatever touches no world (reading
// and parsing files) may run on a worker meanwhile; the objects are made on the main thread, outside
// any world, until the world attaches the finished scene at once.
class SceneBuild {
public:
    virtual ~SceneBuild() = default;
    // Builds until `pacing` says stop; true once the build is over (done or failed).
    virtual bool step(const SceneLoadPacing& pacing) = 0;
    // How far it has come, 0 to 1.
    virtual float fraction() const = 0;
    // Once over: the scene, or null with `error` (the same error an immediate build gives).
    virtual std::unique_ptr<Scene> take(std::string& error) = 0;
};

// Where scenes come from: the data loader serves them from files under assets/.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool has(const std::string& name) const = 0;
    // A scene with its objects built but not yet in any world; null with `error` on failure.
    virtual std::unique_ptr<Scene> build(const std::string& name, std::string& error) = 0;
    virtual std::vector<std::string> names() const = 0;
    // The same scene for a background load, built over frames; a source that cannot spread its
    // builds gets one that calls build() in its first step.
    virtual std::unique_ptr<SceneBuild> startBuild(const std::string& name);
};

// A background load: progress climbs to 0.9 and holds there until activation is allowed; the switch
// happens at the end of that frame.
class SceneLoad {
public:
    const std::string& sceneName() const { return name_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    bool allowActivation = true;

private:
    friend class World;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    bool additive_ = false;
    int framesWaited_ = 0;
    std::unique_ptr<SceneBuild> build_;
    std::unique_ptr<Scene> staged_;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code talks to through static helpers (Time, finds). The newest world is current.
    static World* current();
    // What a new world seeds the shared generator with, so runs repeat.
    static constexpr uint64_t kRandomSeed = 0x5EED5EEDull;

    // --- Scenes ---------------------------------------------------------------------------------
    void setSceneSource(std::unique_ptr<SceneSource> source);
    SceneSource* sceneSource() const { return source_.get(); }
    // An empty scene built from code (tests, tools); becomes active when none is.
    Scene& createScene(const std::string& name);
    // Adds a scene built elsewhere (a loader) and runs the creation calls of its objects.
    Scene& attachScene(std::unique_ptr<Scene> scene, bool makeActive = true);
    Scene* activeScene() const { return active_; }
    void setActiveScene(Scene& scene) { active_ = &scene; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* findScene(std::string_view name) const;
    // Switches to the named scene at the end of this frame, unloading the others (not the persistent
    // one). Unknown names are an error in the log and change nothing.
    bool loadScene(const std::string& name);
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name, bool additive = false);
    // Loads asked for and not yet switched to (or failed), oldest first.
    const std::vector<std::shared_ptr<SceneLoad>>& sceneLoads() const { return loads_; }
    // How background loads share out their building over frames (the app sets real-time pacing for
    // a window); loads at once are never spread.
    void setSceneLoadPacing(const SceneLoadPacing& pacing) { pacing_ = pacing; }
    const SceneLoadPacing& sceneLoadPacing() const { return pacing_; }
    // On a real clock a background load finishes building on whichever frame the clock allows, so a
    // recording notes that frame and a replay holds the build back until it: the gate is asked before
    // each step of a build (false: not this frame), and `buildFinished` hears of each build done.
    std::function<bool(const SceneLoad&)> buildGate;
    std::function<void(const SceneLoad&)> buildFinished;
    Event<Scene&> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    // A scene asked for by name could not be had (no such scene, or its file is broken), with its
    // name; the reason is in the log already. The app ends the run on it.
    Event<const std::string&> sceneLoadFailed;

    // --- Objects --------------------------------------------------------------------------------
    // A new object in the active scene (or under `parent`), created at once.
    GameObject* createObject(const std::string& name, Transform* parent = nullptr);
    // A copy of `original`'s whole subtree with its components and field values; references inside the
    // subtree point into the copy. Works for templates (prototypes outside the world) and live objects.
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // A detached copy (outside any world) with internal references remapped; loaders build template
    // instances with it.
    static std::unique_ptr<GameObject> copyTree(const GameObject& original);
    // Destroys at the end of the frame (or after `delay` seconds of game time).
    void destroy(GameObject* object, float delay = 0);
    void destroy(Component* component);
    void dontDestroyOnLoad(GameObject* object);

    // --- Finding (index lookups, no scene walk) -------------------------------------------------
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        return static_cast<T*>(findObjectOfType(TypeInfo::of<T>(), includeInactive));
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : index(TypeInfo::of<T>()))
            if (!c->destroying_ && (includeInactive || c->gameObject().activeInHierarchy())) out.push_back(static_cast<T*>(c));
        return out;
    }
    Component* findObjectOfType(const TypeInfo& type, bool includeInactive) const;
    // Every live component of a type and its subtypes, active or not.
    const std::vector<Component*>& index(const TypeInfo& type) const;
    // "Root/Child" in any loaded scene (the active scene first).
    GameObject* findByPath(std::string_view path) const;

    // --- Frame ----------------------------------------------------------------------------------
    // One frame of `dt` seconds of real time.
    void frame(float dt);
    // Wall-clock seconds a frame spends in each of its kinds of work, added up over the frames while a
    // bench has asked for them (timePhases); a frame without a taker reads no clock at all.
    struct PhaseTimes {
        double physics = 0;  // the systems' physics steps (the simulation, contact and trigger calls)
        double scripts = 0;  // components' step, frame and late calls, timed sequences, delayed calls
        double anim = 0;     // tweens and animation (and particles, which move there too)
        double gather = 0;   // rendering: what is drawn gathered and handed to the renderer
        double other = 0;    // the rest: Android messages, input, end of frame
    };
    // Null stops the timing.
    void timePhases(PhaseTimes* into) { phaseTimes_ = into; }
    // Application paused (going to the background) or resumed; delivered synchronously.
    void pause(bool paused);
    void quit();
    // Told first, before the pause or quit reaches anyone: what came from outside the game (a window
    // going away, a script), for a recording.
    Event<bool> pausing;
    Event<> quitting;
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }
    bool isPaused() const { return paused_; }

    // Systems join the end of the list each phase walks. The engine's own are installed from one list
    // (engine/app/systems.h), so the order reads in one place; a second system of a type the world
    // already has is an error in the log (it would step everything twice).
    void addSystem(WorldSystem* system);
    // Adds a system the world owns: it lives until the world's scenes are torn down, then goes.
    WorldSystem* own(std::unique_ptr<WorldSystem> system);
    // In the order each phase runs them.
    const std::vector<WorldSystem*>& systems() const { return systems_; }
    // The first system of a type, or null. A handful of systems: a short walk.
    template <class T> T* findSystem() const {
        for (WorldSystem* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    void removeSystem(WorldSystem* system);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return Random::shared(); }

    // --- Used by components ---------------------------------------------------------------------
    void startSequence(Component& owner, Sequence sequence, std::string_view name);
    void stopSequences(const Component& owner, std::string_view name, bool all);
    bool isSequenceRunning(const Component& owner, std::string_view name) const;
    void invokeLater(Component& owner, const OpInfo& op, float delay, float repeat);
    void cancelInvokes(const Component& owner, std::string_view op, bool all);
    bool isInvoking(const Component& owner, std::string_view op) const;
    void setComponentEnabled(Component& c, bool on);
    Component* addComponent(GameObject& object, const TypeInfo& type);
    void setObjectActive(GameObject& object, bool active);
    void reparent(GameObject& object, GameObject* parent, bool keepWorld);
    size_t runningSequenceCount() const { return sequences_.size(); }

private:
    struct DelayedCall {
        ObjectId owner;
        const OpInfo* op;
        double due;
        float repeat;
        bool cancelled = false;
    };
    struct TimedDestroy {
        ObjectId target;
        double due;
    };

    struct CloneState;
    static std::unique_ptr<GameObject> cloneTree(const GameObject& src, CloneState& state);
    GameObject* place(const GameObject& original, Transform* parent, Vector3 position, Quaternion rotation, bool setPose);
    void attachTree(GameObject& object, Scene* scene);
    void attachTreeScene(GameObject& object, Scene* scene);
    void activateTree(GameObject& object);
    void activateTrees(std::span<GameObject* const> roots);
    void markActive(GameObject& object, std::vector<GameObject*>& activated);
    void deactivateTree(GameObject& object);
    void createComponent(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void addToIndex(Component& c);
    void removeFromIndex(Component& c);
    void teardown(GameObject& object);
    void teardownComponent(Component& c);
    void releaseObject(GameObject& object);
    void flushStarts();
    void runCalls(std::vector<Component*>& list, void (Component::*hook)());
    void compact(std::vector<Component*>& list, int Component::*slot);
    void runSequences();
    bool ownerCurrent(const SequenceState& s) const;
    void runDelayedCalls();
    void endOfFrame();
    void processDestroys();
    void switchScenes();
    void unloadScene(Scene& scene);
    Scene& persistentScene();
    bool resolveStaged(SceneLoad& load);

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    std::unique_ptr<SceneSource> source_;
    std::vector<std::shared_ptr<SceneLoad>> loads_;
    SceneLoadPacing pacing_;
    std::string pendingScene_;

    std::vector<WorldSystem*> systems_;
    Clock clock_;
    bool paused_ = false;
    bool quitRequested_ = false;

    std::vector<Component*> fixedList_, frameList_, lateList_;
    bool fixedDirty_ = false, frameDirty_ = false, lateDirty_ = false;
    int iterating_ = 0;
    PhaseTimes* phaseTimes_ = nullptr;
    std::vector<ObjectId> pendingStarts_;
    mutable std::vector<std::vector<Component*>> index_;

    std::vector<std::unique_ptr<SequenceState>> sequences_;
    std::vector<std::unique_ptr<SequenceState>> finishedSequences_;  // kept for its capacity
    std::vector<ObjectId> destroyBatch_;                              // kept for its capacity
    // Lists of objects coming alive, one per level of activations started from creation calls, kept
    // for their capacity so showing an object allocates nothing once the levels have been used.
    struct Activation {
        std::vector<GameObject*> marked;
        std::vector<Ref<GameObject>> order;
    };
    std::vector<std::unique_ptr<Activation>> activations_;
    size_t activationDepth_ = 0;
    std::vector<std::unique_ptr<WorldSystem>> ownedSystems_;
    std::vector<DelayedCall> delayed_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;

    World* previous_ = nullptr;
};

}  // namespace silk
