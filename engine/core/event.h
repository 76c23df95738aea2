#pragma once
// Typed events. Code adds listeners (functions); scene files bind listeners to a public operation of a
// component by name, optionally with a fixed argument:
//   "onClick": [{"target": "loader", "component": "LevelsLoader", "op": "LoadNext"}]
// A binding without an argument passes the event's own value when the operation takes one.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace silk {

struct EventBinding {
    Ref<Component> target;
    std::string op;
    Arg arg;           // monostate: no fixed argument
    const OpInfo* info = nullptr;
};

template <class... Args> class Event {
    static_assert(sizeof...(Args) <= 1, "events carry at most one value");

public:
    using Listener = std::function<void(Args...)>;

    int addListener(Listener fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void removeListener(int id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
    }
    void removeAllListeners() {
        for (auto& l : listeners_) l.fn = nullptr;
    }
    void addBinding(EventBinding b) { bindings_.push_back(std::move(b)); }
    const std::vector<EventBinding>& bindings() const { return bindings_; }
    std::vector<EventBinding>& bindings() { return bindings_; }
    int listenerCount() const {
        int n = 0;
        for (auto& l : listeners_) n += l.fn ? 1 : 0;
        return n;
    }

    // Listeners added while the event runs wait for the next invoke; removed ones are skipped.
    void invoke(Args... args) {
        for (const EventBinding& b : bindings_) {
            Component* c = b.target.get();
            if (!c || !b.info) continue;
            if (!std::holds_alternative<std::monostate>(b.arg) || b.info->arg == ArgKind::None) {
                b.info->call(*c, b.arg);
            } else {
                b.info->call(*c, payload(args...));
            }
        }
        size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i)
            if (listeners_[i].fn) listeners_[i].fn(args...);
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }

private:
    static Arg payload() { return {}; }
    template <class A> static Arg payload(const A& a) {
        using B = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<B, bool> || std::is_same_v<B, int> || std::is_same_v<B, float> ||
                      std::is_same_v<B, std::string>)
            return Arg(a);
        else
            return {};
    }

    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<EventBinding> bindings_;
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

namespace detail {
void readEventBindings(const Json& j, std::vector<EventBinding>& out, LoadContext& ctx);
Json writeEventBindings(const std::vector<EventBinding>& bindings, const DumpContext& ctx);
}  // namespace detail

template <class... Args> struct Codec<Event<Args...>> {
    static const char* name() { return "event"; }
    static void read(const Json& j, Event<Args...>& e, LoadContext& ctx) { detail::readEventBindings(j, e.bindings(), ctx); }
    static Json write(const Event<Args...>& e, const DumpContext& ctx) { return detail::writeEventBindings(e.bindings(), ctx); }
    // Copies keep the data bindings (retargeted into the copy) but not code listeners.
    static void copy(const Event<Args...>& a, Event<Args...>& b, const Remap& remap) {
        b.bindings() = a.bindings();
        for (EventBinding& binding : b.bindings()) binding.target.rawId() = remap.map(binding.target.id());
    }
};

}  // namespace silk
