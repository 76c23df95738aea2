/*
 * Turns the JSON of scene and template files into trees of game objects, collecting errors instead
 * of stopping at the first. The text is parsed, its top level is checked, and each object is then
 * read before its children. One FileContext goes through the whole read: it holds the ids met so
 * far, the place that errors name, and the work put off until later. Lookups by id see only
 * objects already read, so work that may point forward in the file has to be deferred and run
 * after the trees are built.
 */
#include "engine/data/object_reader.h"

#include <algorithm>
#include <optional>

#include "engine/core/codec.h"
#include "engine/core/json.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"

namespace silk::detail {

// Looks at the start of the key only: "//note" is a comment, "a//b" is an ordinary key.
bool isComment(const std::string& key) { return key.rfind("//", 0) == 0; }

// Builds the message from the current place, leaving out empty parts, as in "a.json: Hall/Door:
// position: ...". Readers must therefore keep `objectPath` and `field` up to date as they move.
void FileContext::error(const std::string& message) {
    std::string where = file;
    if (!objectPath.empty()) where += ": " + objectPath;
    if (!field.empty()) where += ": " + field;
    errors_.push_back(where + ": " + message);
}

// The place is stored with the work, because by the time it runs the context has moved on to other
// objects.
void FileContext::defer(std::function<void(LoadContext&)> fn) { deferred_.push_back({std::move(fn), objectPath, field}); }

// "door/Hinge" looks up the id "door" and then finds "Hinge" below that object; "door" alone gives
// the object itself. An integer is turned into its text, 7 into "7", which is how readObject
// stores integer ids. With no `componentType` the result is the object, otherwise its component of
// that type. On failure it returns null and sets `why`.
Object* FileContext::resolve(const Json& value, const TypeInfo* componentType, std::string& why) {
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    size_t slash = text.find('/');
    std::string head = text.substr(0, slash);
    auto it = ids.find(head);
    if (it == ids.end()) {
        why = "no object with id \"" + head + "\" in this file";
        return nullptr;
    }
    GameObject* g = it->second;
    if (slash != std::string::npos) {
        Transform* t = g->transform().find(text.substr(slash + 1));
        if (!t) {
            why = "no object \"" + text.substr(slash + 1) + "\" under \"" + head + "\"";
            return nullptr;
        }
        g = &t->gameObject();
    }
    if (!componentType) return g;
    if (Component* c = g->getComponent(*componentType)) return c;
    why = "object \"" + text + "\" has no " + componentType->name + " component";
    return nullptr;
}

GameObject* FileContext::loadTemplate(const std::string& path, std::string& why) {
    LoadReport report;
    // The `silk::` is needed: without it the name would find this method, not the free function.
    // The nested load fills a report of its own, and its errors reach the caller as one text in
    // `why`.
    GameObject* proto = silk::loadTemplate(path, report);
    if (!proto) why = report.errors.empty() ? "unknown error" : report.summary();
    return proto;
}

void FileContext::runDeferred() { runDeferred(SIZE_MAX); }

// Runs at most `count` pieces of work and returns true once none are left, so the work can be
// spread over several calls. With 5 pieces and a count of 2, the calls return false, false, true.
// `nextDeferred_` remembers the position between calls.
bool FileContext::runDeferred(size_t count) {
    // References may be deferred while deferred work runs (none do today); index loop keeps it safe.
    for (; nextDeferred_ < deferred_.size() && count > 0; ++nextDeferred_, --count) {
        // Puts back the place where the work was deferred, so that its errors name that object and
        // field.
        objectPath = deferred_[nextDeferred_].objectPath;
        field = deferred_[nextDeferred_].field;
        // Moved out before the call, because a `defer` inside it may reallocate the vector and
        // destroy the function while it runs.
        auto fn = std::move(deferred_[nextDeferred_].fn);
        fn(*this);
    }
    if (nextDeferred_ < deferred_.size()) return false;
    objectPath.clear();
    field.clear();
    return true;
}

namespace {

// Names `key` as the field while the codec reads, then restores the earlier one, so later errors
// are not blamed on this key.
template <class T> void readValue(const Json& j, T& out, FileContext& ctx, const char* key) {
    std::string saved = ctx.field;
    ctx.field = key;
    Codec<T>::read(j, out, ctx);
    ctx.field = saved;
}

// Adds the listed components to `g` in file order. A bad entry is reported and skipped, and the
// ones after it are still read.
void readComponents(const Json& list, GameObject& g, FileContext& ctx) {
    if (!list.is_array()) {
        ctx.field = "components";
        ctx.error("expected an array of components");
        ctx.field.clear();
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        // Until the type name is known, errors can only point to the entry by its index, as in
        // "components[2]".
        ctx.field = "components[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.error("expected {\"type\": ..., \"fields\": {...}}");
            continue;
        }
        std::string typeName = c["type"].get<std::string>();
        ctx.field = typeName;
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled" && !isComment(it.key()))
                ctx.error("unknown key \"" + it.key() + "\" (a component has type, enabled, fields)");
        const TypeInfo* type = TypeInfo::find(typeName);
        if (!type) {
            ctx.error("unknown component type \"" + typeName + "\"");
            continue;
        }
        // A type without a `create` function cannot be instantiated, so it has to be turned away
        // before `addComponent`.
        if (!type->create) {
            ctx.error("component type \"" + typeName + "\" is abstract");
            continue;
        }
        Component* comp = g.addComponent(*type);
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean()) comp->setEnabled(c["enabled"].get<bool>());
            else ctx.error("\"enabled\" must be true or false");
        }
        if (c.contains("fields")) {
            ctx.field = typeName;
            type->fields.read(static_cast<Component*>(comp), c["fields"], ctx);
        }
    }
    ctx.field.clear();
}

// Changes components that the instance already has and never adds one. Each entry moves
// `ctx.objectPath` to its target, so the path of the instance is saved first and put back at the
// end.
void readOverrides(const Json& list, GameObject& root, FileContext& ctx) {
    if (!list.is_array()) {
        ctx.field = "overrides";
        ctx.error("expected an array of {\"path\", \"component\", \"fields\"}");
        ctx.field.clear();
        return;
    }
    std::string rootPath = ctx.objectPath;
    for (const Json& o : list) {
        // An earlier entry may have left its own target here, and the checks below may report
        // before a new one is set.
        ctx.objectPath = rootPath;
        ctx.field = "overrides";
        if (!o.is_object() || !o.contains("component") || !o["component"].is_string()) {
            ctx.error("expected {\"path\", \"component\", \"fields\"}, got " + o.dump());
            continue;
        }
        if (o.contains("path") && !o["path"].is_string()) {
            ctx.error("\"path\" must be a string, got " + o["path"].dump());
            continue;
        }
        std::string path = o.contains("path") ? o["path"].get<std::string>() : std::string();
        // A missing or empty "path" means the root of the instance.
        GameObject* target = &root;
        if (!path.empty()) {
            Transform* t = root.transform().find(path);
            if (!t) {
                ctx.error("no object \"" + path + "\" in the template");
                continue;
            }
            target = &t->gameObject();
            ctx.objectPath = rootPath + "/" + path;
        }
        const TypeInfo* type = TypeInfo::find(o["component"].get<std::string>());
        // An unknown type and a type that the target lacks end in the same error below.
        Component* comp = type ? target->getComponent(*type) : nullptr;
        if (!comp) {
            ctx.error("no component \"" + o["component"].get<std::string>() + "\" to override");
            continue;
        }
        if (o.contains("enabled") && o["enabled"].is_boolean()) comp->setEnabled(o["enabled"].get<bool>());
        if (o.contains("fields")) {
            ctx.field = type->name;
            type->fields.read(static_cast<Component*>(comp), o["fields"], ctx);
        }
    }
    ctx.objectPath = rootPath;
    ctx.field.clear();
}

}  // namespace

// Reads one object without its children. `*children` is set to the array inside `j`, or to null if
// there is none, so `j` must outlive its use. Null comes back only when `j` is not an object or
// "template" is not a string; other mistakes are reported and the object is still returned.
// `ctx.objectPath` is left at this object, which readTree relies on.
std::unique_ptr<GameObject> readObject(const Json& j, FileContext& ctx, const std::string& parentPath,
                                       const Json** children) {
    *children = nullptr;
    if (!j.is_object()) {
        ctx.objectPath = parentPath;
        // Cut to 80 characters, as the wrong value may be a whole subtree.
        ctx.error("expected an object, got " + j.dump().substr(0, 80));
        return nullptr;
    }
    static const char* kKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "components", "children", "template", "overrides"};
    std::unique_ptr<GameObject> g;
    bool fromTemplate = j.contains("template");
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    // A first path for errors met while the template loads. It is set again below, once the final
    // name is known.
    ctx.objectPath = parentPath.empty() ? name : parentPath + "/" + name;
    if (fromTemplate) {
        if (!j["template"].is_string()) {
            ctx.error("\"template\" must be a path");
            return nullptr;
        }
        std::string why;
        GameObject* proto = ctx.loadTemplate(j["template"].get<std::string>(), why);
        if (!proto) {
            ctx.field = "template";
            ctx.error(why);
            ctx.field.clear();
            // A template that fails to load still leaves an empty object, so its id is registered
            // and its children have a parent.
            g = std::make_unique<GameObject>(name.empty() ? "Missing" : name);
        } else {
            // The instance is a copy, so the changes below do not touch the kept prototype.
            // Without a name in the file it takes the prototype's.
            g = World::copyTree(*proto);
            if (name.empty()) name = g->name();
        }
    } else {
        if (j.contains("overrides")) ctx.error("\"overrides\" only applies to template instances");
        g = std::make_unique<GameObject>(name.empty() ? "GameObject" : name);
    }
    g->setName(name.empty() ? g->name() : name);
    ctx.objectPath = parentPath.empty() ? g->name() : parentPath + "/" + g->name();

    for (auto it = j.begin(); it != j.end(); ++it) {
        if (isComment(it.key())) continue;
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) == std::end(kKeys))
            ctx.error("unknown key \"" + it.key() + "\"");
    }
    if (j.contains("name") && !j["name"].is_string()) ctx.error("\"name\" must be a string");
    if (j.contains("id")) {
        const Json& id = j["id"];
        if (!id.is_string() && !id.is_number_integer()) {
            ctx.error("\"id\" must be a string or an integer");
        } else {
            // The integer 7 and the string "7" become the same key and so count as duplicates.
            std::string key = id.is_string() ? id.get<std::string>() : id.dump();
            // A slash is refused because `resolve` cuts a reference at the first one. On a
            // duplicate, the first object keeps the id. The raw pointer stays good when the
            // `unique_ptr` is moved into the tree.
            if (key.find('/') != std::string::npos) ctx.error("\"id\" may not contain '/'");
            else if (!ctx.ids.emplace(key, g.get()).second) ctx.error("duplicate id \"" + key + "\"");
        }
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string()) g->setTag(j["tag"].get<std::string>());
        else ctx.error("\"tag\" must be a string");
    }
    if (j.contains("layer")) {
        const Json& l = j["layer"];
        // -1 means that no valid layer was found. A number must lie from 0 to `layers::kCount` -
        // 1; anything else keeps -1 and is reported below.
        int layer = -1;
        if (l.is_string()) layer = layers::index(l.get<std::string>());
        else if (int n = -1; l.is_number_integer() && Codec<int>::integer(l, n) && n >= 0 && n < layers::kCount) layer = n;
        if (layer < 0) ctx.error("unknown layer " + l.dump());
        else g->setLayer(layer);
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean()) g->setActive(j["active"].get<bool>());
        else ctx.error("\"active\" must be true or false");
    }
    // Starts from the present transform, so an instance that gives only "position" keeps its
    // template's rotation and scale.
    Vector3 p = g->transform().localPosition(), s = g->transform().localScale();
    Quaternion r = g->transform().localRotation();
    if (j.contains("position")) readValue(j["position"], p, ctx, "position");
    if (j.contains("rotation")) readValue(j["rotation"], r, ctx, "rotation");
    if (j.contains("scale")) readValue(j["scale"], s, ctx, "scale");
    g->transform().setLocal(p, r, s);

    if (j.contains("components")) readComponents(j["components"], *g, ctx);
    // Runs after the components, so an override can also reach one just added by "components". The
    // file's own children are not attached yet, so a path finds only objects that came with the
    // template.
    if (fromTemplate && j.contains("overrides")) readOverrides(j["overrides"], *g, ctx);
    if (j.contains("children")) {
        const Json& kids = j["children"];
        if (!kids.is_array()) ctx.error("\"children\" must be an array");
        else *children = &kids;
    }
    return g;
}


// Reads an object and then everything below it, depth first, attaching each finished child to its
// parent. A child that cannot be read is left out, and its siblings are still read.
std::unique_ptr<GameObject> readTree(const Json& j, FileContext& ctx, const std::string& parentPath) {
    const Json* kids = nullptr;
    std::unique_ptr<GameObject> g = readObject(j, ctx, parentPath, &kids);
    if (g && kids) {
        // Reading a child overwrites `ctx.objectPath`, so the parent's path is kept for the next
        // siblings and restored for the caller.
        std::string here = ctx.objectPath;
        for (const Json& k : *kids)
            if (auto child = readTree(k, ctx, here)) g->addChild(std::move(child));
        ctx.objectPath = here;
    }
    return g;
}

// Turns an exception of the JSON library into an error line and returns false. Other exceptions
// pass through. Whatever `read` had done before the throw stays done.
bool readGuarded(const std::string& file, std::vector<std::string>& errors, const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (const nlohmann::json::exception& e) {
        errors.push_back(file + ": " + jsonErrorText(e));
        return false;
    }
}

// `out` is written only on success; on failure it keeps its old value and the reason goes to the
// report.
bool parseJson(const std::string& text, const std::string& file, Json& out, LoadReport& report) {
    std::string error;
    std::optional<Json> parsed = parseJsonBounded(text, kJsonMaxDepth, error);
    if (!parsed) {
        report.errors.push_back(file + ": not valid JSON: " + error);
        return false;
    }
    out = std::move(*parsed);
    return true;
}


// False means the file has no usable list of objects. An unknown key is reported but the result is
// still true, so {"objects": [], "extra": 1} gives one error and is read on.
bool checkSceneTop(const Json& j, FileContext& ctx) {
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        ctx.error("a scene file is {\"objects\": [...]}");
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && !isComment(it.key())) ctx.error("unknown key \"" + it.key() + "\"");
    return true;
}

// The same rule for templates: "root" must be a single object, and unknown keys beside it are
// reported without refusing the file.
bool checkTemplateTop(const Json& j, FileContext& ctx) {
    if (!j.is_object() || !j.contains("root") || !j["root"].is_object()) {
        ctx.error("a template file is {\"root\": {...}}");
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "root" && !isComment(it.key())) ctx.error("unknown key \"" + it.key() + "\"");
    return true;
}

}  // namespace silk::detail
