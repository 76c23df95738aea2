/*
 * Keeps each object's local pose as the source of truth and caches its world pose. Setters write
 * local values and mark the subtree dirty; world getters call refresh, which rebuilds the cache
 * from the parent chain on demand. World-space setters first convert their input through the
 * parent. The rule to preserve is that everything below a dirty transform is dirty too, since both
 * the marking walk and refresh stop early by relying on it.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace silk {

void Transform::markDirty() {
    // Counted even when the cache is already dirty. Descendants need no bump of their own, because
    // version() adds up their ancestors' counters.
    ++localVersion_;
    markSubtreeDirty();
}

void Transform::markSubtreeDirty() {
    // A subtree already dirty has dirty children too, so the walk stops there.
    if (dirty_) return;
    dirty_ = true;
    for (const auto& c : owner_->children_) c->transform_.markSubtreeDirty();
}

// The sum changes when this transform or an ancestor is edited, so a caller can detect movement by
// comparing one number.
uint64_t Transform::version() const {
    uint64_t v = localVersion_;
    for (const GameObject* p = owner_->parent_; p; p = p->parent_) v += p->transform_.localVersion_;
    return v;
}

void Transform::keepVersionGrowing(uint64_t before) {
    uint64_t now = version();
    // A different set of ancestors can make the sum smaller. With 12 before and 5 now, 8 is added
    // to give 13, so a stored version never matches a later pose.
    if (now <= before) localVersion_ += before - now + 1;
}

void Transform::refresh() const {
    if (!dirty_) return;
    if (const GameObject* p = owner_->parent_) {
        const Transform& pt = p->transform_;
        // The parent must be current before its cached values are read; the recursion ends at the
        // first clean ancestor or at the root.
        pt.refresh();
        worldRotation_ = pt.worldRotation_ * localRotation_;
        worldScale_ = Vector3::scale(pt.worldScale_, localScale_);
        // The offset is scaled, then rotated, then moved: under an unrotated parent at (10, 0, 0)
        // with scale 2, local (1, 0, 0) lands at (12, 0, 0).
        worldPosition_ = pt.worldPosition_ + pt.worldRotation_ * Vector3::scale(pt.worldScale_, localPosition_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(Quaternion q) {
    // Normalised on entry so that error does not build up over repeated rotations; a zero
    // quaternion becomes the identity.
    localRotation_ = q.normalized();
    markDirty();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    markDirty();
}

void Transform::setLocal(Vector3 position, Quaternion rotation, Vector3 scale) {
    localPosition_ = position;
    localRotation_ = rotation.normalized();
    localScale_ = scale;
    markDirty();
}

Vector3 Transform::position() const {
    refresh();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    refresh();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    refresh();
    return worldScale_;
}

namespace {
Vector3 safeDivide(Vector3 v, Vector3 s) {
    // An axis scaled to almost nothing has lost its coordinate, so it yields 0 instead of infinity
    // or NaN.
    auto d = [](float a, float b) { return std::fabs(b) > kEpsilon ? a / b : 0.0f; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

void Transform::setPosition(Vector3 p) {
    if (const GameObject* parent = owner_->parent_) setLocalPosition(parent->transform_.inverseTransformPoint(p));
    else setLocalPosition(p);
}

void Transform::setRotation(Quaternion q) {
    if (const GameObject* parent = owner_->parent_)
        setLocalRotation(Quaternion::inverse(parent->transform_.rotation()) * q);
    else
        setLocalRotation(q);
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
    if (const GameObject* parent = owner_->parent_) {
        // Fields are written directly so that the pair costs one markDirty and raises the version
        // once.
        localPosition_ = parent->transform_.inverseTransformPoint(p);
        localRotation_ = (Quaternion::inverse(parent->transform_.rotation()) * q).normalized();
    } else {
        localPosition_ = p;
        localRotation_ = q.normalized();
    }
    markDirty();
}

Vector3 Transform::transformPoint(Vector3 local) const {
    refresh();
    return worldPosition_ + worldRotation_ * Vector3::scale(worldScale_, local);
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    refresh();
    // Undoes transformPoint in reverse order: move, then rotation, then scale.
    return safeDivide(Quaternion::inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

void Transform::translate(Vector3 delta, Space space) {
    if (space == Space::Self) setPosition(position() + transformDirection(delta));
    else setPosition(position() + delta);
}

void Transform::rotate(Vector3 e, Space space) {
    Quaternion q = Quaternion::euler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::rotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::angleAxis(degrees, axis);
    // The offset from the point and the orientation turn together: an object at (1, 0, 0) turned
    // 90 degrees about Y around the origin ends at (0, 0, -1).
    setPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::lookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (d.sqrLength() < kEpsilon) return;
    setRotation(Quaternion::lookRotation(d, worldUp));
}

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent()) t = t->parent();
    return t;
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_->children_[index]->transform_;
}

int Transform::siblingIndex() const {
    // Roots have no parent list and are looked up among the scene's roots; without a scene the
    // index is 0.
    const auto* list = owner_->parent_ ? &owner_->parent_->children_ : (owner_->scene_ ? &owner_->scene_->roots() : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == owner_) return static_cast<int>(i);
    return 0;
}

void Transform::setSiblingIndex(int index) {
    // Only children can be reordered here; a call on a root does nothing.
    if (!owner_->parent_) return;
    auto& list = owner_->parent_->children_;
    int from = siblingIndex();
    index = clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto moving = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index is the final place, counted after removal: moving A to 1 in [A, B, C] gives [B, A,
    // C]. The clamp above keeps it valid for the shortened list.
    list.insert(list.begin() + index, std::move(moving));
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    GameObject* p = parent ? &parent->gameObject() : nullptr;
    if (World* w = owner_->world_) {
        w->reparent(*owner_, p, keepWorld);
        return;
    }
    // Outside a world (building a file's tree): plain re-linking, same rules.
    if (p == owner_->parent_) return;
    // Read before re-linking, while the old parent still defines the world pose. Scale is not
    // saved, so keepWorld preserves position and rotation only.
    Vector3 wp = position();
    Quaternion wr = rotation();
    std::unique_ptr<GameObject> self;
    auto& from = owner_->parent_ ? owner_->parent_->children_ : const_cast<std::vector<std::unique_ptr<GameObject>>&>(owner_->scene_->roots());
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == owner_) {
            // Ownership is taken out before the erase; otherwise erasing the entry would destroy
            // this very object.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    owner_->parent_ = p;
    if (p) p->children_.push_back(std::move(self));
    else owner_->scene_->addRoot(std::move(self));
    markDirty();
    if (keepWorld) setPositionAndRotation(wp, wr);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with a matching name is taken and later namesakes are not tried, even if
        // the rest of the path then fails. An empty path returns this transform.
        for (const auto& c : t->owner_->children_)
            if (c->name() == part) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

}  // namespace silk
