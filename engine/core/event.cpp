/*
 * Ends event subscriptions and converts scene bindings to and from JSON. A Connection reaches its
 * listener through a weak table pointer and an id, so it can outlive the event. Reading checks
 * each entry against the registered types and operations, then leaves finding the target to a
 * deferred step. Writing gives the target as a path.
 */
#include "engine/core/event.h"

#include <utility>

namespace silk {

// The source is left with id 0, so its destructor removes nothing.
Connection::Connection(Connection&& other) noexcept
    : table_(std::move(other.table_)), id_(std::exchange(other.id_, 0)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        disconnect();
        table_ = std::move(other.table_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Connection::disconnect() {
    // Both members are emptied before remove runs, because destroying the listener's captures may
    // reach this connection again or even destroy it. From here on only locals are used.
    std::weak_ptr<detail::ListenerTable> table = std::move(table_);
    uint32_t id = std::exchange(id_, 0);
    if (id == 0) return;
    if (std::shared_ptr<detail::ListenerTable> t = table.lock()) t->remove(id);
}

bool Connection::connected() const {
    std::shared_ptr<detail::ListenerTable> t = table_.lock();
    return t && t->contains(id_);
}

}  // namespace silk

namespace silk::detail {

void readEventBindings(const Json& j, std::vector<EventBinding>& out, LoadContext& ctx) {
    out.clear();
    if (!j.is_array()) {
        ctx.error("expected an array of listeners, got " + j.dump());
        return;
    }
    // Sized once, because the deferred closures keep references to elements and growth would move
    // them. A rejected entry keeps its place but gets no target, so invoke passes over it.
    out.resize(j.size());
    // Each entry's errors carry its index, as in onClick[1]; the plain name is put back at the
    // end.
    std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.field = field + "[" + std::to_string(i) + "]";
        const Json& b = j[i];
        if (!b.is_object() || !b.contains("target") || !b.contains("component") || !b.contains("op") ||
            !b["component"].is_string() || !b["op"].is_string()) {
            ctx.error("expected a listener {\"target\", \"component\", \"op\", optional \"arg\"}, got " + b.dump());
            continue;
        }
        // An unknown key is reported, but the entry is still read.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "op" && it.key() != "arg")
                ctx.error("unknown key \"" + it.key() + "\" in listener");
        const TypeInfo* type = TypeInfo::find(b["component"].get<std::string>());
        if (!type) {
            ctx.error("unknown component type \"" + b["component"].get<std::string>() + "\" in listener");
            continue;
        }
        const OpInfo* op = type->findOp(b["op"].get<std::string>());
        if (!op) {
            ctx.error(type->name + " has no operation \"" + b["op"].get<std::string>() + "\"");
            continue;
        }
        EventBinding& binding = out[i];
        binding.op = op->name;
        binding.info = op;
        if (b.contains("arg")) {
            // A fixed argument for an operation that takes none is an error as well.
            if (op->arg == ArgKind::None || !argFromJson(b["arg"], op->arg, binding.arg)) {
                ctx.error(type->name + "." + op->name + " takes " + argKindName(op->arg) + ", got " + b["arg"].dump());
                continue;
            }
        }
        // Copied, since the closure may run after j is gone.
        Json target = b["target"];
        ctx.defer([&binding, target, type](LoadContext& c) {
            std::string why;
            Object* o = c.resolve(target, type, why);
            if (!o) c.error(why);
            else binding.target = Ref<Component>(static_cast<Component*>(o));
        });
    }
    ctx.field = field;
}

Json writeEventBindings(const std::vector<EventBinding>& bindings, const DumpContext& ctx) {
    Json out = Json::array();
    for (const EventBinding& b : bindings) {
        std::string p = ctx.pathOf(b.target.id());
        Component* c = b.target.get();
        Json e = {{"target", p.empty() ? Json(nullptr) : Json(p)},
                  {"component", c ? c->type().name : std::string()},
                  {"op", b.op}};
        // Left out when there is no fixed argument, so that reading it back again lets the event
        // pass its own value.
        if (!std::holds_alternative<std::monostate>(b.arg)) e["arg"] = argToJson(b.arg);
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace silk::detail
