#pragma once
// A spring from this object's Rigidbody to another Rigidbody or to a fixed point in the world. It pulls
// while the anchors are further apart than maxDistance or closer than minDistance (with both 0 it
// pulls them together). `anchor` is in this body's space; `connectedAnchor` in the connected body's
// space, or a world point when there is no connected body. With autoConfigureConnectedAnchor the
// connected anchor is worked out so that both anchors start on the same spot.
//
//   auto* joint = obj.addComponent<SpringJoint>();
//   joint->setConnectedBody(other);            // null, or this object's own body: tied to the world
//   joint->setSpring(100);
//   joint->setDamper(50);
//   joint->setAutoConfigureConnectedAnchor(false);
//   joint->setConnectedAnchor({0, 0, 0});
//
// Settings take effect at the next physics step, all together, so the order of the calls above does
// not matter. The joint needs an enabled Rigidbody on its own object; it goes when that body goes and
// comes back with it. If the connected body goes, the spring keeps pulling towards where its anchor was.

#include "engine/core/describe.h"
#include "engine/physics/physics_handles.h"

namespace silk {

class PhysicsSystem;
class Rigidbody;

class SpringJoint : public Component {
public:
    static void describe(Describe<SpringJoint>& d);

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return anchor_; }
    void setAnchor(Vector3 anchor);
    // With automatic configuration on, the value worked out at the last step.
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vector3 anchor);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void setAutoConfigureConnectedAnchor(bool on);
    float spring() const { return spring_; }
    void setSpring(float spring);
    float damper() const { return damper_; }
    void setDamper(float damper);
    float minDistance() const { return minDistance_; }
    void setMinDistance(float distance);
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float distance);
    // Whether the two bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);

    JointHandle handle() const { return joint_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;
    void changed(bool anchorsToo);

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    bool autoConfigure_ = true;
    float spring_ = 10.0f;
    float damper_ = 0.2f;
    float minDistance_ = 0.0f;
    float maxDistance_ = 0.0f;
    bool enableCollision_ = false;

    // Kept by the physics system.
    PhysicsSystem* system_ = nullptr;
    JointHandle joint_;
    bool queued_ = false;
    bool placeAnchor_ = true;  // the next configuration may work the connected anchor out again
};

}  // namespace silk
