#pragma once
// Position, rotation and scale of a game object relative to its parent. World values are cached and
// recomputed only after something above them moved.

#include <cstdint>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/quaternion.h"

namespace silk {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion q);
    void setLocalScale(Vector3 s);
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::euler(e)); }
    // Sets all three at once, marking the subtree only once.
    void setLocal(Vector3 position, Quaternion rotation, Vector3 scale);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vector3 p);
    void setRotation(Quaternion q);
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::euler(e)); }
    void setPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(Vector3 f) { setRotation(Quaternion::lookRotation(f)); }

    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;
    Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 inverseTransformDirection(Vector3 world) const { return Quaternion::inverse(rotation()) * world; }
    Vector3 transformVector(Vector3 local) const { return rotation() * Vector3::scale(local, lossyScale()); }

    void translate(Vector3 delta, Space space = Space::Self);
    void rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void rotateAround(Vector3 point, Vector3 axis, float degrees);
    void lookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    // Hierarchy. Children are owned by their game object; these are views onto it.
    Transform* parent() const;
    Transform* root();
    int childCount() const;
    Transform* child(int index) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Moves under `parent` (null: to the scene root). With keepWorld the world pose stays as it was.
    void setParent(Transform* parent, bool keepWorld = true);
    bool isChildOf(const Transform& ancestor) const;
    // A descendant by path "Child/Grandchild", or null.
    Transform* find(std::string_view path) const;

    // Grows whenever the world pose of this transform changes (its own local pose, or anything above
    // it, moved); physics compares it to know what moved. Costs a walk up the parents.
    uint64_t version() const;

private:
    friend class GameObject;
    friend class World;
    void markDirty();
    void markSubtreeDirty();
    // After a change of parent: keeps version() growing whatever the new parent's count is.
    void keepVersionGrowing(uint64_t before);
    void refresh() const;

    GameObject* owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};

    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};
    // Changes of this transform's own local pose; version() adds those of every parent, so a move far
    // up reaches every descendant without visiting them.
    uint64_t localVersion_ = 0;
};

}  // namespace silk
