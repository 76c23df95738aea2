#pragma once
// Typed events. Scene files bind listeners to a public operation of a component by name, optionally
// with a fixed argument:
//   "onClick": [{"target": "loader", "component": "LevelsLoader", "op": "LoadNext"}]
// A binding without an argument passes the event's own value when the operation takes one.
//
// Code subscribes with a function and keeps the Connection it gets back; the subscription ends when
// the connection is disconnected or destroyed, so a component holding one as a member is unsubscribed
// when it goes, with nothing to undo in onDestroy:
//   clicked_ = button->onClick.addListener([this] { close(); });   // silk::Connection clicked_;
// A listener that should last as long as the event itself says so: addPermanentListener.
//
// Changes during an invoke, at any depth (a listener that invokes the same event again): a listener
// added then is first called by the next invoke; one removed then is not called again, not even by
// the passes still running. The list is tidied when the outermost invoke ends. A connection may
// outlive its event (it then does nothing), and an event may die inside one of its own listeners (the
// rest of that pass is skipped). Invoking allocates nothing; only adding a listener may.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/describe.h"

namespace silk {

namespace detail {
// What a connection reaches of its event: the listener list, which the event shares with running
// invokes and connections hold weakly, so nothing touches an event that is gone.
class ListenerTable {
public:
    virtual ~ListenerTable() = default;
    virtual void remove(uint32_t id) = 0;
    virtual bool contains(uint32_t id) const = 0;
};
}  // namespace detail

// One subscription to an event. Move-only; ends with disconnect() or its destructor.
class Connection {
public:
    Connection() = default;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect();
    // The listener is still subscribed (false once disconnected, removed, or its event is gone).
    bool connected() const;

private:
    template <class... Args> friend class Event;
    Connection(std::weak_ptr<detail::ListenerTable> table, uint32_t id) : table_(std::move(table)), id_(id) {}

    std::weak_ptr<detail::ListenerTable> table_;
    uint32_t id_ = 0;
};

namespace detail {

template <class... Args> class Listeners final : public ListenerTable {
public:
    using Fn = std::function<void(Args...)>;

    uint32_t add(Fn fn) {
        uint32_t id = nextId_++;
        // The running passes iterate entries_, which must not move under them.
        (depth_ ? added_ : entries_).push_back({id, true, std::move(fn)});
        return id;
    }
    void remove(uint32_t id) override {
        if (Entry* e = find(*this, id)) {
            e->live = false;
            dirty_ = true;
            settle();
        }
    }
    void removeAll() {
        for (Entry& e : entries_) e.live = false;
        for (Entry& e : added_) e.live = false;
        dirty_ = true;
        settle();
    }
    bool contains(uint32_t id) const override { return find(*this, id) != nullptr; }
    int count() const {
        int n = 0;
        for (const Entry& e : entries_) n += e.live ? 1 : 0;
        for (const Entry& e : added_) n += e.live ? 1 : 0;
        return n;
    }

    void invoke(Args... args) {
        struct Pass {
            Listeners& list;
            explicit Pass(Listeners& l) : list(l) { ++list.depth_; }
            ~Pass() {
                --list.depth_;
                list.settle();
            }
        } pass(*this);
        // Entries are not moved or destroyed while a pass runs, so the running function stays put.
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i)
            if (entries_[i].live) entries_[i].fn(args...);
    }

private:
    struct Entry {
        uint32_t id = 0;
        bool live = false;
        Fn fn;
    };

    // The live entry of an id, or null.
    template <class Self> static auto* find(Self& self, uint32_t id) {
        for (auto* list : {&self.entries_, &self.added_})
            for (auto& e : *list)
                if (e.id == id) return e.live ? &e : nullptr;
        return static_cast<decltype(&self.entries_[0])>(nullptr);
    }

    // Outside every pass: drops removed entries and lets the added ones in. The functions of removed
    // entries die last, with the list raised as if in a pass, since a dying capture may itself
    // disconnect or subscribe (those changes wait for the next round).
    void settle() {
        if (depth_ > 0 || (!dirty_ && added_.empty())) return;
        ++depth_;
        while (dirty_ || !added_.empty()) {
            if (dirty_) {
                dirty_ = false;
                size_t out = 0;
                for (size_t i = 0; i < entries_.size(); ++i) {
                    if (!entries_[i].live) {
                        dead_.push_back(std::move(entries_[i].fn));
                        continue;
                    }
                    if (out != i) entries_[out] = std::move(entries_[i]);
                    ++out;
                }
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(out), entries_.end());
            }
            for (Entry& e : added_) {
                if (e.live) entries_.push_back(std::move(e));
                else dead_.push_back(std::move(e.fn));
            }
            added_.clear();
            dead_.clear();
        }
        --depth_;
    }

    std::vector<Entry> entries_;
    std::vector<Entry> added_;   // during a pass
    std::vector<Fn> dead_;       // kept for its capacity
    uint32_t nextId_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace detail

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

    Event() = default;
    // Listeners belong to one event: copies and moves are not wanted (copies of components go
    // through the field codec below, which takes the bindings only).
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        if (listeners_) listeners_->removeAll();
    }

    [[nodiscard("the listener ends with the returned connection; keep it, or use addPermanentListener")]]
    Connection addListener(Listener fn) {
        if (!fn) return {};
        uint32_t id = table().add(std::move(fn));
        return Connection(listeners_, id);
    }
    // For a listener that needs no end of its own: it lasts until the event goes or removeAllListeners.
    void addPermanentListener(Listener fn) {
        if (fn) table().add(std::move(fn));
    }
    void removeAllListeners() {
        if (listeners_) listeners_->removeAll();
    }
    int listenerCount() const { return listeners_ ? listeners_->count() : 0; }

    void addBinding(EventBinding b) { bindings_.push_back(std::move(b)); }
    const std::vector<EventBinding>& bindings() const { return bindings_; }
    std::vector<EventBinding>& bindings() { return bindings_; }

    // Scene bindings first, then code listeners, each in the order they were added.
    void invoke(Args... args) {
        for (size_t i = 0, n = bindings_.size(); i < n && i < bindings_.size(); ++i) {
            const EventBinding& b = bindings_[i];
            Component* c = b.target.get();
            if (!c || !b.info) continue;
            if (!std::holds_alternative<std::monostate>(b.arg) || b.info->arg == ArgKind::None) {
                b.info->call(*c, b.arg);
            } else {
                b.info->call(*c, payload(args...));
            }
        }
        if (!listeners_) return;
        // Held for the pass: a listener may destroy this event.
        std::shared_ptr<detail::Listeners<Args...>> list = listeners_;
        list->invoke(args...);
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
    detail::Listeners<Args...>& table() {
        if (!listeners_) listeners_ = std::make_shared<detail::Listeners<Args...>>();
        return *listeners_;
    }

    std::vector<EventBinding> bindings_;
    std::shared_ptr<detail::Listeners<Args...>> listeners_;  // made by the first listener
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
