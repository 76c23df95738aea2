/*
 * Writes objects and their components as JSON. The tree is walked depth first into one flat array,
 * parents before their children, so nesting shows only in each entry's path. Field values come
 * from the field table of the component's type, which gets a PathContext for turning object ids
 * into paths.
 */
#include "engine/data/dump.h"

namespace silk {

namespace {

class PathContext final : public DumpContext {
public:
    // An id that no longer finds an object gives an empty path, and a component gives the path of
    // the object it sits on.
    std::string pathOf(ObjectId id) const override {
        Object* o = Object::find(id);
        if (!o) return {};
        if (auto* g = dynamic_cast<GameObject*>(o)) return g->path();
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().path();
        return {};
    }
};

// Empty strings stay empty, so a dump still tells whether a field holds text.
void hideText(Json& fields) {
    for (auto& [name, value] : fields.items())
        if (value.is_string() && !value.get<std::string>().empty()) value = "<hidden>";
}

void dumpTree(const GameObject& g, const DumpContext& ctx, Json& out) {
    Json comps = Json::array();
    for (const auto& c : g.components()) {
        Json fields = c->type().fields.write(static_cast<const Component*>(c.get()), ctx);
        if (c->hidesTextInDumps()) hideText(fields);
        comps.push_back({{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
    }
    out.push_back({{"path", g.path()}, {"active", g.activeInHierarchy()}, {"components", std::move(comps)}});
    for (const auto& child : g.children()) dumpTree(*child, ctx, out);
}

}  // namespace

Json dumpObject(const GameObject& object) {
    PathContext ctx;
    Json out = Json::array();
    dumpTree(object, ctx, out);
    return out;
}

Json dumpWorld(const World& world) {
    PathContext ctx;
    Json scenes = Json::array();
    for (const auto& s : world.scenes()) {
        Json objects = Json::array();
        for (const auto& r : s->roots()) dumpTree(*r, ctx, objects);
        scenes.push_back({{"name", s->name()}, {"active", world.activeScene() == s.get()}, {"objects", std::move(objects)}});
    }
    return {{"scenes", std::move(scenes)}};
}

}  // namespace silk
