/*
 * Keeps one process-wide table of component types and moves values between JSON and the fields or
 * operation arguments those types describe. Each TypeRegistrar names its TypeInfo and adds it,
 * after which it can be looked up by name. FieldList works on untyped owner pointers and leaves
 * conversion to the functions stored in each field, so the owner must be the object those
 * functions expect.
 */
#include "engine/core/type_info.h"

#include <map>

#include "engine/core/describe.h"
#include "engine/core/log.h"

namespace silk {

namespace {
// The pointers are borrowed, so a registered TypeInfo must outlive the lookups. std::less<> lets
// find() take a string_view without building a string.
struct Registry {
    std::map<std::string, const TypeInfo*, std::less<>> byName;
    std::vector<const TypeInfo*> all;
};
// Built on the first call, so registrars running during static initialization find it ready
// whatever order the source files start in.
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
    }
    return "?";
}

bool argFromJson(const Json& v, ArgKind kind, Arg& out) {
    switch (kind) {
        case ArgKind::None: out = {}; return v.is_null();
        case ArgKind::Bool: if (!v.is_boolean()) return false; out = v.get<bool>(); return true;
        case ArgKind::Int: {
            int n = 0;
            // The JSON library counts 3.0 as a float, so only 3, not 3.0, goes on to the codec.
            if (!v.is_number_integer() || !Codec<int>::integer(v, n)) return false;
            out = n;
            return true;
        }
        case ArgKind::Float: {
            float f = 0;
            if (!Codec<float>::finite(v, f)) return false;
            out = f;
            return true;
        }
        case ArgKind::String: if (!v.is_string()) return false; out = v.get<std::string>(); return true;
    }
    return false;
}

Json argToJson(const Arg& arg) {
    return std::visit([](const auto& v) -> Json {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) return nullptr;
        else return v;
    }, arg);
}

const FieldInfo* FieldList::find(std::string_view name) const {
    for (const FieldInfo& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

void FieldList::read(void* owner, const Json& values, LoadContext& ctx) const {
    if (!values.is_object()) {
        ctx.error("expected an object of field values, got " + values.dump());
        return;
    }
    std::string outer = ctx.field;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Errors carry the full path: with outer "body" and key "mass" the field is "body.mass".
        // Fields that values does not mention keep what they hold.
        ctx.field = outer.empty() ? it.key() : outer + "." + it.key();
        const FieldInfo* f = find(it.key());
        // An unknown name is reported with the names that would work, and the remaining keys are
        // still read.
        if (!f) {
            std::string known;
            for (const FieldInfo& k : fields) known += (known.empty() ? "" : ", ") + k.name;
            ctx.error("unknown field (known: " + (known.empty() ? std::string("none") : known) + ")");
            continue;
        }
        f->read(owner, it.value(), ctx);
    }
    ctx.field = outer;
}

Json FieldList::write(const void* owner, const DumpContext& ctx) const {
    Json out = Json::object();
    for (const FieldInfo& f : fields) out[f.name] = f.write(owner, ctx);
    return out;
}

void FieldList::copy(const void* from, void* to, const Remap& remap) const {
    for (const FieldInfo& f : fields) f.copy(from, to, remap);
}

const OpInfo* TypeInfo::findOp(std::string_view opName) const {
    for (const OpInfo& o : ops)
        if (o.name == opName) return &o;
    return nullptr;
}

// Compares addresses up the chain of bases, so a type is also itself and must have a single
// TypeInfo.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

const TypeInfo* TypeInfo::find(std::string_view typeName) {
    auto& r = registry();
    auto it = r.byName.find(typeName);
    return it == r.byName.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& TypeInfo::all() { return registry().all; }

void TypeInfo::add(TypeInfo& info) {
    auto& r = registry();
    // The first registration wins; a later one enters neither the map nor the list.
    if (r.byName.count(info.name)) {
        log::error("component type ", info.name, " registered twice");
        return;
    }
    r.byName.emplace(info.name, &info);
    r.all.push_back(&info);
}

int detail::nextTypeIndex() {
    static int next = 0;
    return next++;
}

TypeRegistrar::TypeRegistrar(const TypeInfo& info, const char* name) {
    auto& t = const_cast<TypeInfo&>(info);
    // The name has to be set first, because add() uses it as the key.
    t.name = name;
    TypeInfo::add(t);
}

}  // namespace silk
