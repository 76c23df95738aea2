/*
 * Resolves slash-separated paths from the scene's root objects and takes ownership of new roots.
 */
#include "engine/core/scene.h"

namespace silk {

Scene::~Scene() = default;

GameObject* Scene::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r.get();
        // A miss moves on to the next root of that name, so duplicate root names still resolve.
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::addRoot(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->parent_ = nullptr;
    roots_.push_back(std::move(object));
    return roots_.back().get();
}

}  // namespace silk
