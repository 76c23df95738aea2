#pragma once
// A named node of a scene: a transform, components, children. Owned by its parent or by its scene.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace silk {

class Scene;
class World;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Asked to be destroyed at the end of this frame (itself or an object above it): still here, but
    // systems that run several steps a frame (physics) treat it as gone.
    bool destroyRequested() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    World* world() const { return world_; }
    // "Root/Child/Name" from the scene root.
    std::string path() const;

    // Components. `add` on an object in a running world creates the component at once (onCreate and
    // onEnable when the object is active).
    template <class T> T* addComponent() { return static_cast<T*>(addComponent(TypeInfo::of<T>())); }
    Component* addComponent(const TypeInfo& type);
    template <class T> T* getComponent() const;
    Component* getComponent(const TypeInfo& type) const;
    template <class T> std::vector<T*> getComponents() const;
    // Calls f(T&) for each of them, in order, without building a list.
    template <class T, class F> void forEachComponent(F&& f) const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    Component* getComponentInChildren(const TypeInfo& type, bool includeInactive) const;
    void getComponentsInChildren(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) const;
    Component* getComponentInParent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Builds a tree outside any world (loaders, tools); objects in a world use Transform::setParent.
    GameObject* addChild(std::unique_ptr<GameObject> child);

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    friend class Component;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;   // true once attached to a world and active all the way up
    bool destroying_ = false;
    bool destroyRequested_ = false;
    bool persistent_ = false;          // survives scene loads
    Transform transform_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T> T* GameObject::getComponent() const {
    return static_cast<T*>(getComponent(TypeInfo::of<T>()));
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    const TypeInfo& t = TypeInfo::of<T>();
    for (const auto& c : components_)
        if (!c->destroying_ && c->type().isA(t)) out.push_back(static_cast<T*>(c.get()));
    return out;
}

template <class T, class F> void GameObject::forEachComponent(F&& f) const {
    const TypeInfo& t = TypeInfo::of<T>();
    for (const auto& c : components_)
        if (!c->destroying_ && c->type().isA(t)) f(static_cast<T&>(*c));
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    return static_cast<T*>(getComponentInChildren(TypeInfo::of<T>(), includeInactive));
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    getComponentsInChildren(TypeInfo::of<T>(), includeInactive, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T> T* GameObject::getComponentInParent() const {
    return static_cast<T*>(getComponentInParent(TypeInfo::of<T>()));
}

template <class T> T* Component::getComponent() const { return owner_->getComponent<T>(); }

}  // namespace silk
