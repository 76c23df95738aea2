#pragma once
// The base of every behaviour. The world calls the hooks a type overrides, in the order of one frame:
// physics steps (onFixedStep, contacts), onFrame, timed sequences, onLateFrame. onCreate runs once when the
// object first becomes active, onStart once just before the first frame call.

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/core/type_info.h"

namespace silk {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in its hierarchy, and created.
    bool isActiveAndEnabled() const;

    template <class T> T* getComponent() const;

    // Lifecycle hooks. Public so the type registry can see which ones a type overrides.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onFixedStep() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onPause(bool paused) {}
    virtual void onQuit() {}
    // Contacts, delivered after each physics step to the components of both objects.
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}

    // Timed sequences run on this component until they finish, are stopped, or the object is
    // deactivated or destroyed. Disabling the component does not stop them. The sequence runs at once
    // up to its first wait.
    void startSequence(Sequence sequence, std::string_view name = {});
    void stopSequence(std::string_view name);
    void stopAllSequences();
    bool isSequenceRunning(std::string_view name) const;

    // Calls the public operation `op` (registered by name) after `delay` seconds of game time; with a
    // repeat interval above zero it keeps calling. Unknown names are logged errors.
    void invokeLater(std::string_view op, float delay, float repeatEvery = 0.0f);
    void cancelInvoke(std::string_view op);
    void cancelAllInvokes();
    bool isInvoking(std::string_view op) const;

    // True when this component holds what a player typed that must not leave the device (an ID
    // number): dumps then show its text fields as hidden.
    virtual bool hidesTextInDumps() const { return false; }

    // Calls a registered operation by name now (event bindings and animation events use this).
    bool callOp(std::string_view op, const Arg& arg = {});

private:
    friend class GameObject;
    friend class World;
    friend struct ComponentFactory;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;   // onCreate ran
    bool started_ = false;   // onStart ran
    bool running_ = false;   // counted as enabled by the world (in its call lists)
    bool destroying_ = false;
    int frameSlot_ = -1, fixedSlot_ = -1, lateSlot_ = -1;
    // Live timed sequences and delayed calls of this component, so stopping them costs nothing when
    // there are none (tearing down a big scene would otherwise scan every sequence per component).
    int sequenceCount_ = 0, invokeCount_ = 0;
    uint32_t sequenceEpoch_ = 0;  // stopping all of them starts a new epoch
    int indexSlots_[6] = {-1, -1, -1, -1, -1, -1};  // position in each per-type index list
};

}  // namespace silk
