/*
 * Implements a tree node that owns its components and children, with lookups that walk down the
 * tree or up through the parents. Activation and component creation split on whether the node has
 * a world: with one the work is handed over to it, without one the fields are changed directly
 * here. Lookups pass over components already marked as being destroyed.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace silk {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children and components go first, so their references to us stay valid while they die.
    children_.clear();
    components_.clear();
}

void GameObject::setActive(bool active) {
    if (world_) {
        world_->setObjectActive(*this, active);
    } else {
        activeSelf_ = active;
    }
}

bool GameObject::destroyRequested() const {
    // A flag on an ancestor is enough: a child reports true although its own flags are clear.
    for (const GameObject* g = this; g; g = g->parent_)
        if (g->destroyRequested_ || g->destroying_) return true;
    return false;
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        log::error("cannot add component of type ", type.name, " to ", path(), ": the type is abstract");
        return nullptr;
    }
    if (world_) return world_->addComponent(*this, type);
    // Outside a world the component is only built and linked; no lifecycle callback is made here.
    std::unique_ptr<Component> c = type.create();
    c->owner_ = this;
    c->type_ = &type;
    components_.push_back(std::move(c));
    return components_.back().get();
}

// On refusal the child is destroyed with the parameter, so the caller doesn't get it back.
GameObject* GameObject::addChild(std::unique_ptr<GameObject> child) {
    if (world_ || !child) {
        log::error("addChild is for trees outside a world; use setParent");
        return nullptr;
    }
    child->parent_ = this;
    child->transform_.markDirty();
    children_.push_back(std::move(child));
    return children_.back().get();
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!c->destroying_ && c->type().isA(type)) return c.get();
    return nullptr;
}

Component* GameObject::getComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    // An inactive node hides its whole subtree. Without a world activeInHierarchy_ is still false,
    // so filtering there would find nothing.
    if (!includeInactive && world_ && !activeInHierarchy_) return nullptr;
    if (Component* c = getComponent(type)) return c;
    for (const auto& child : children_)
        if (Component* c = child->getComponentInChildren(type, includeInactive)) return c;
    return nullptr;
}

void GameObject::getComponentsInChildren(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) const {
    if (!includeInactive && world_ && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (!c->destroying_ && c->type().isA(type)) out.push_back(c.get());
    for (const auto& child : children_) child->getComponentsInChildren(type, includeInactive, out);
}

Component* GameObject::getComponentInParent(const TypeInfo& type) const {
    // The search starts at this node, so its own component wins, and inactive nodes are not
    // skipped.
    for (const GameObject* g = this; g; g = g->parent_)
        if (Component* c = g->getComponent(type)) return c;
    return nullptr;
}

}  // namespace silk
