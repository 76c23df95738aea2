#pragma once
// The registry of component types: their names, fields (name, type, default, how to read, dump and
// copy them) and public operations callable by name from data (events, delayed calls, animation events).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/load_context.h"

namespace silk {

class Component;

// The one argument an operation bound from data may take.
using Arg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };
const char* argKindName(ArgKind kind);
// Converts a JSON value to an argument of `kind`; false when it does not fit.
bool argFromJson(const Json& value, ArgKind kind, Arg& out);
Json argToJson(const Arg& arg);

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

// A field of a component or of a nested record. `owner` is the Component* (for component fields) or
// the record's own address (for record fields), as void*.
struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(void* owner, const Json&, LoadContext&)> read;
    std::function<Json(const void* owner, const DumpContext&)> write;
    std::function<void(const void* from, void* to, const Remap&)> copy;
};

struct FieldList {
    std::vector<FieldInfo> fields;
    const FieldInfo* find(std::string_view name) const;
    // Reads a JSON object of field values; unknown names are errors.
    void read(void* owner, const Json& values, LoadContext& ctx) const;
    Json write(const void* owner, const DumpContext& ctx) const;
    void copy(const void* from, void* to, const Remap& remap) const;
};

class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    FieldList fields;
    std::vector<OpInfo> ops;
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types

    // Which calls the type overrides; the world only schedules those.
    bool hasFixedStep = false, hasFrame = false, hasLateFrame = false, hasPause = false, hasQuit = false;
    // Dense number for the per-type index; assigned on registration.
    int index = -1;
    // Depth below Component (Component itself is 0); fixes how many index lists an instance joins.
    int depth = 0;

    const OpInfo* findOp(std::string_view opName) const;
    bool isA(const TypeInfo& other) const;

    template <class T> static const TypeInfo& of();

    // Every registered type, by name.
    static const TypeInfo* find(std::string_view typeName);
    static const std::vector<const TypeInfo*>& all();
    static void add(TypeInfo& info);
};

}  // namespace silk
