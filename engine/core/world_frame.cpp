// One frame, timed sequences, delayed calls and scene switching.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace silk {

namespace detail {
double sequenceGameTime() { return World::current() ? World::current()->clock().time : 0.0; }
double sequenceRealTime() { return World::current() ? World::current()->clock().unscaledTime : 0.0; }
uint64_t sequenceFrame() { return World::current() ? World::current()->clock().frameCount : 0; }
void reportSequenceFailure(const SequenceState* state, const char* what) {
    std::string where = "?";
    if (state)
        if (auto* c = static_cast<Component*>(Object::find(state->owner))) where = c->gameObject().path() + " (" + c->type().name + ")";
    log::error("sequence ", state && !state->name.empty() ? state->name : std::string("<unnamed>"), " on ", where,
               " ended by an exception: ", what);
}
}  // namespace detail

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        detail::reportSequenceFailure(state, e.what());
    } catch (...) {
        detail::reportSequenceFailure(state, "unknown exception");
    }
    if (state) state->finished = true;
}

// --- The frame ---------------------------------------------------------------------------------

// Within a phase the systems run in the order of the world's list; the engine's come from one list
// (engine/app/systems.h), which names each system's phases. They run by index: in a world without
// that list one may be installed from inside a hook (the first animator created by an event), and it
// joins the following phases of the same frame.
void World::frame(float dt) {
    Clock& c = clock_;
    c.unscaledDeltaTime = dt;
    c.deltaTime = std::min(dt, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    c.unscaledTime += dt;
    ++c.frameCount;
    ++iterating_;

    // Each lap adds the time since the last one to a kind of work; untimed, a lap is one test.
    PhaseTimes* times = phaseTimes_;
    using Wall = std::chrono::steady_clock;
    Wall::time_point mark = times ? Wall::now() : Wall::time_point{};
    auto lap = [&](double PhaseTimes::*into) {
        if (!times) return;
        const Wall::time_point now = Wall::now();
        times->*into += std::chrono::duration<double>(now - mark).count();
        mark = now;
    };

    // 1. Messages queued by the Android side, delivered on the main thread.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->frameStart();
    lap(&PhaseTimes::other);

    // 2. Physics at the fixed step: step calls, simulate, then contact and trigger calls.
    c.accumulator += c.deltaTime;
    while (c.accumulator >= c.fixedDeltaTime - 1e-7) {
        c.accumulator -= c.fixedDeltaTime;
        c.inFixedStep = true;
        c.fixedTime += c.fixedDeltaTime;
        flushStarts();
        runCalls(fixedList_, &Component::onFixedStep);
        lap(&PhaseTimes::scripts);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(c.fixedDeltaTime);
        lap(&PhaseTimes::physics);
        c.inFixedStep = false;
    }
    if (fixedDirty_) compact(fixedList_, &Component::fixedSlot_);

    // 3. Input for this frame.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->input();
    lap(&PhaseTimes::other);

    // 4. Frame calls, after every pending start.
    flushStarts();
    runCalls(frameList_, &Component::onFrame);

    // 5. Timed sequences and delayed calls.
    runSequences();
    runDelayedCalls();
    lap(&PhaseTimes::scripts);

    // 6. Tweens and animation.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->animate(c.deltaTime);
    lap(&PhaseTimes::anim);

    // 7. Late calls (cameras following what moved this frame).
    runCalls(lateList_, &Component::onLateFrame);
    lap(&PhaseTimes::scripts);

    // 8. Rendering.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();
    lap(&PhaseTimes::gather);

    --iterating_;
    // 9. End of frame: destruction, then scene switches.
    endOfFrame();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->frameEnd();
    lap(&PhaseTimes::other);
}

void World::flushStarts() {
    // Starts queued by other starts run in the same pass, still before any frame call.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        auto* c = static_cast<Component*>(Object::find(pendingStarts_[i]));
        if (!c || c->started_ || !c->running_ || c->destroying_) continue;
        c->started_ = true;
        c->onStart();
    }
    pendingStarts_.clear();
}

void World::runCalls(std::vector<Component*>& list, void (Component::*hook)()) {
    // Components enabled during the pass wait for the next one.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_) (c->*hook)();
    }
    if (&list == &frameList_ && frameDirty_) compact(frameList_, &Component::frameSlot_);
    if (&list == &lateList_ && lateDirty_) compact(lateList_, &Component::lateSlot_);
}

void World::compact(std::vector<Component*>& list, int Component::*slot) {
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[i]->*slot = static_cast<int>(out);
        list[out++] = list[i];
    }
    list.resize(out);
    if (&list == &fixedList_) fixedDirty_ = false;
    if (&list == &frameList_) frameDirty_ = false;
    if (&list == &lateList_) lateDirty_ = false;
}

void World::endOfFrame() {
    for (auto& t : timedDestroys_)
        if (t.due <= clock_.time) {
            destroyQueue_.push_back(t.target);
            t.target = {};
        }
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return t.target.isNull(); });
    processDestroys();
    switchScenes();
    processDestroys();
}

void World::pause(bool paused) {
    pausing.invoke(paused);
    paused_ = paused;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->appPaused(paused);
    // Rare, so a pass over the types that listen is fine; a copy guards against changes meanwhile.
    std::vector<ObjectId> targets;
    for (const TypeInfo* t : TypeInfo::all()) {
        if (!t->hasPause) continue;
        for (Component* c : index(*t))
            if (&c->type() == t && c->created_ && !c->destroying_ && c->owner_->activeInHierarchy_) targets.push_back(c->id());
    }
    for (ObjectId id : targets)
        if (auto* c = static_cast<Component*>(Object::find(id))) c->onPause(paused);
}

void World::quit() {
    quitting.invoke();
    std::vector<ObjectId> targets;
    for (const TypeInfo* t : TypeInfo::all()) {
        if (!t->hasQuit) continue;
        for (Component* c : index(*t))
            if (&c->type() == t && c->created_ && !c->destroying_) targets.push_back(c->id());
    }
    for (ObjectId id : targets)
        if (auto* c = static_cast<Component*>(Object::find(id))) c->onQuit();
    quitRequested_ = true;
}

std::string systemName(const WorldSystem& system) {
    const char* mangled = typeid(system).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    if (name.starts_with("silk::")) name.erase(0, 6);
    return name;
}

void World::addSystem(WorldSystem* system) {
    if (!system || std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
    for (const WorldSystem* s : systems_)
        if (typeid(*s) == typeid(*system))
            log::error("a second ", systemName(*system), " was added to the same world; its phases now run twice (",
                       "the engine's systems are installed once, from engine/app/systems.cpp)");
    systems_.push_back(system);
}

void World::removeSystem(WorldSystem* system) { std::erase(systems_, system); }

WorldSystem* World::own(std::unique_ptr<WorldSystem> system) {
    WorldSystem* raw = system.get();
    ownedSystems_.push_back(std::move(system));
    addSystem(raw);
    return raw;
}

// --- Timed sequences ---------------------------------------------------------------------------

void World::startSequence(Component& owner, Sequence sequence, std::string_view name) {
    if (!sequence.valid()) return;
    auto state = std::make_unique<SequenceState>();
    Sequence::Handle h = sequence.release();
    state->owner = owner.id();
    state->epoch = owner.sequenceEpoch_;
    state->name = std::string(name);
    state->root = h;
    state->leaf = h;
    h.promise().state = state.get();
    SequenceState* s = state.get();
    sequences_.push_back(std::move(state));
    ++owner.sequenceCount_;
    s->running = true;
    s->leaf.resume();
    s->running = false;
    if (s->finished || s->stopRequested) {
        s->finished = true;  // swept by the next pass
    }
}

void World::stopSequences(const Component& owner, std::string_view name, bool all) {
    if (owner.sequenceCount_ == 0) return;
    if (all) {
        // Every sequence started before now ends: a new epoch, checked when they would next run, so a
        // big scene's teardown does not scan the sequence list once per component.
        ++const_cast<Component&>(owner).sequenceEpoch_;
        return;
    }
    for (auto& s : sequences_) {
        if (!s || s->finished || s->owner != owner.id()) continue;
        if (!all && s->name != name) continue;
        if (s->running) s->stopRequested = true;  // ends at its next wait
        else s->finished = true;
    }
}

bool World::ownerCurrent(const SequenceState& s) const {
    auto* owner = static_cast<Component*>(Object::find(s.owner));
    return owner && owner->sequenceEpoch_ == s.epoch;
}

bool World::isSequenceRunning(const Component& owner, std::string_view name) const {
    if (owner.sequenceCount_ == 0) return false;
    for (const auto& s : sequences_)
        if (s && !s->finished && !s->stopRequested && s->owner == owner.id() && s->epoch == owner.sequenceEpoch_ &&
            s->name == name)
            return true;
    return false;
}

void World::runSequences() {
    const Clock& c = clock_;
    size_t n = sequences_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceState* s = sequences_[i].get();
        if (s->finished || s->stopRequested) continue;
        if (!ownerCurrent(*s)) {
            s->stopRequested = true;
            continue;
        }
        bool ready = false;
        switch (s->wait) {
            case WaitKind::None: ready = true; break;
            case WaitKind::NextFrame: ready = c.frameCount > s->waitFrame; break;
            case WaitKind::Seconds: ready = c.frameCount > s->waitFrame && c.time >= s->wakeTime - 1e-9; break;
            case WaitKind::RealSeconds: ready = c.frameCount > s->waitFrame && c.unscaledTime >= s->wakeTime - 1e-9; break;
            case WaitKind::Until: ready = !s->until || s->until(); break;
        }
        if (!ready) continue;
        s->wait = WaitKind::None;
        s->until = nullptr;
        s->running = true;
        s->leaf.resume();
        s->running = false;
    }
    // Sweep what finished or was stopped. The states move aside first and are dropped after the
    // compaction, so a coroutine frame's destructors never run while the list is being rearranged.
    size_t out = 0;
    for (size_t i = 0; i < sequences_.size(); ++i) {
        std::unique_ptr<SequenceState>& s = sequences_[i];
        if (s->finished || s->stopRequested) {
            if (auto* owner = static_cast<Component*>(Object::find(s->owner))) --owner->sequenceCount_;
            finishedSequences_.push_back(std::move(s));
        } else {
            if (out != i) sequences_[out] = std::move(s);
            ++out;
        }
    }
    sequences_.resize(out);
    finishedSequences_.clear();
}

// --- Delayed calls -----------------------------------------------------------------------------

void World::invokeLater(Component& owner, const OpInfo& op, float delay, float repeat) {
    delayed_.push_back({owner.id(), &op, clock_.time + std::max(0.0f, delay), repeat});
    ++owner.invokeCount_;
}

void World::cancelInvokes(const Component& owner, std::string_view op, bool all) {
    if (owner.invokeCount_ == 0) return;
    for (DelayedCall& d : delayed_)
        if (d.owner == owner.id() && (all || d.op->name == op)) d.cancelled = true;
}

bool World::isInvoking(const Component& owner, std::string_view op) const {
    if (owner.invokeCount_ == 0) return false;
    for (const DelayedCall& d : delayed_)
        if (!d.cancelled && d.owner == owner.id() && d.op->name == op) return true;
    return false;
}

void World::runDelayedCalls() {
    size_t n = delayed_.size();
    for (size_t i = 0; i < n; ++i) {
        if (delayed_[i].cancelled || delayed_[i].due > clock_.time + 1e-9) continue;
        DelayedCall call = delayed_[i];
        auto* c = static_cast<Component*>(Object::find(call.owner));
        if (!c || c->destroying_) {
            delayed_[i].cancelled = true;
            continue;
        }
        if (call.repeat > 0) delayed_[i].due += call.repeat;
        else delayed_[i].cancelled = true;
        call.op->call(*c, {});
    }
    std::erase_if(delayed_, [](const DelayedCall& d) {
        if (!d.cancelled) return false;
        if (auto* owner = static_cast<Component*>(Object::find(d.owner))) --owner->invokeCount_;
        return true;
    });
}

// --- Scene switching ---------------------------------------------------------------------------

void World::setSceneSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }

bool World::loadScene(const std::string& name) {
    if (!source_ || !source_->has(name)) {
        log::error("cannot load scene \"", name, "\": no scene of that name");
        sceneLoadFailed.invoke(name);
        return false;
    }
    auto load = std::make_shared<SceneLoad>();
    load->name_ = name;
    load->framesWaited_ = 1;  // an immediate load switches at the end of this frame
    std::string error;
    load->staged_ = source_->build(name, error);
    if (!load->staged_) {
        log::error("cannot load scene \"", name, "\": ", error);
        sceneLoadFailed.invoke(name);
        return false;
    }
    load->progress_ = 0.9f;
    loads_.push_back(load);
    return true;
}

namespace {

// For sources that only build at once: the whole build in the first step.
class BuildAtOnce final : public SceneBuild {
public:
    BuildAtOnce(SceneSource& source, std::string name) : source_(source), name_(std::move(name)) {}
    bool step(const SceneLoadPacing&) override {
        if (!over_) scene_ = source_.build(name_, error_);
        over_ = true;
        return true;
    }
    float fraction() const override { return over_ ? 1.0f : 0.0f; }
    std::unique_ptr<Scene> take(std::string& error) override {
        error = error_;
        return std::move(scene_);
    }

private:
    SceneSource& source_;
    std::string name_, error_;
    std::unique_ptr<Scene> scene_;
    bool over_ = false;
};

}  // namespace

std::unique_ptr<SceneBuild> SceneSource::startBuild(const std::string& name) {
    return std::make_unique<BuildAtOnce>(*this, name);
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(const std::string& name, bool additive) {
    auto load = std::make_shared<SceneLoad>();
    load->name_ = name;
    load->additive_ = additive;
    if (!source_ || !source_->has(name)) {
        log::error("cannot load scene \"", name, "\": no scene of that name");
        load->failed_ = true;
        load->done_ = true;
        sceneLoadFailed.invoke(name);
        return load;
    }
    // Started now, so whatever the source does off the main thread has the rest of this frame too.
    load->build_ = source_->startBuild(name);
    loads_.push_back(load);
    return load;
}

void World::switchScenes() {
    if (loads_.empty()) return;
    // Background loads build from the frame after the request, as far as the pacing lets each frame
    // go, and then hold at 0.9. By index: a listener told of a failure may ask for another load.
    std::vector<std::shared_ptr<SceneLoad>> ready;
    for (size_t i = 0; i < loads_.size(); ++i) {
        std::shared_ptr<SceneLoad> l = loads_[i];
        if (!l->staged_ && !l->failed_) {
            if (l->framesWaited_++ < 1) continue;
            if (buildGate && !buildGate(*l)) continue;
            if (!l->build_->step(pacing_)) {
                l->progress_ = std::min(0.89f, 0.9f * l->build_->fraction());
                continue;
            }
            std::string error;
            l->staged_ = l->build_->take(error);
            l->build_.reset();
            if (!l->staged_) {
                log::error("cannot load scene \"", l->name_, "\": ", error);
                l->failed_ = true;
                l->done_ = true;
                sceneLoadFailed.invoke(l->name_);
                continue;
            }
            l->progress_ = 0.9f;
            if (buildFinished) buildFinished(*l);
        }
        if (l->staged_ && l->allowActivation) ready.push_back(l);
    }
    std::erase_if(loads_, [](const std::shared_ptr<SceneLoad>& l) { return l->done_; });
    for (auto& l : ready) {
        std::erase(loads_, l);
        if (!l->additive_) {
            // Every scene but the persistent one goes, with its destruction calls.
            std::vector<Scene*> old;
            for (auto& s : scenes_)
                if (!s->persistent_) old.push_back(s.get());
            for (Scene* s : old) unloadScene(*s);
        }
        Scene& s = attachScene(std::move(l->staged_), !l->additive_);
        l->progress_ = 1.0f;
        l->done_ = true;
        sceneLoaded.invoke(s);
    }
}

void World::unloadScene(Scene& scene) {
    for (auto& r : scene.roots_) teardown(*r);
    std::string name = scene.name();
    Scene probe(name);
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
        if (it->get() == &scene) {
            std::unique_ptr<Scene> dying = std::move(*it);
            scenes_.erase(it);
            if (active_ == dying.get()) active_ = nullptr;
            dying->roots_.clear();
            // Listeners get a scene object by the unloaded scene's name; its objects are gone.
            sceneUnloaded.invoke(probe);
            break;
        }
}

}  // namespace silk
