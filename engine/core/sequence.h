#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence Jump() {
//       co_await Seconds(0.5f);              // game time
//       co_await NextFrame();
//       co_await Until([this] { return landed_; });
//       co_await Fall();                      // another sequence, run to its end as one step
//   }
//   startSequence(Jump(), "Jump");
//
// A sequence runs synchronously up to its first wait when started. An exception thrown inside one is
// logged and ends that sequence only.
//
// GCC 12 mishandles a lambda written inside a co_await expression that captures a local BY VALUE (the
// local is destroyed early). Capture `this` or locals by reference there, or name the lambda first:
//   auto ready = [request] { return request->done(); };   co_await Until(ready);

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/object.h"

namespace silk {

struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
};
// Unscaled time: keeps running while the game's time scale is 0 or slowed down.
struct RealSeconds {
    float seconds;
    explicit RealSeconds(float s) : seconds(s) {}
};
struct NextFrame {};
struct Until {
    std::function<bool()> condition;
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, Until };

// One running sequence with everything nested inside it; owned by the world's scheduler.
struct SequenceState {
    ObjectId owner;
    uint32_t epoch = 0;   // the owner's sequence epoch at the start; a newer one ends this sequence
    std::string name;
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;   // the innermost sequence, the one to resume
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    uint64_t waitFrame = 0;
    std::function<bool()> until;
    bool finished = false;
    bool stopRequested = false;
    bool running = false;

    SequenceState() = default;
    SequenceState(const SequenceState&) = delete;
    SequenceState& operator=(const SequenceState&) = delete;
    // Destroying the root frees every nested sequence with it (they live in its frame).
    ~SequenceState() {
        if (root) root.destroy();
    }
};

namespace detail {
// The clocks sequences wait on; the world provides them.
double sequenceGameTime();
double sequenceRealTime();
uint64_t sequenceFrame();
void reportSequenceFailure(const SequenceState* state, const char* what);
}  // namespace detail

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        SequenceState* state = nullptr;
        std::coroutine_handle<> parent;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle h) noexcept {
                    promise_type& p = h.promise();
                    if (p.parent && p.state && !p.state->finished) {
                        p.state->leaf = p.parent;
                        return p.parent;
                    }
                    if (p.state) p.state->finished = true;
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception();

        auto await_transform(Seconds s) { return Wait{this, WaitKind::Seconds, s.seconds, {}}; }
        auto await_transform(RealSeconds s) { return Wait{this, WaitKind::RealSeconds, s.seconds, {}}; }
        auto await_transform(NextFrame) { return Wait{this, WaitKind::NextFrame, 0, {}}; }
        auto await_transform(Until u) { return Wait{this, WaitKind::Until, 0, std::move(u.condition)}; }
        auto await_transform(Sequence&& child);
        auto await_transform(Sequence& child);
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    struct Wait {
        promise_type* promise;
        WaitKind kind;
        float seconds;
        std::function<bool()> condition;

        bool await_ready() const noexcept { return kind == WaitKind::Until && condition && condition(); }
        void await_suspend(std::coroutine_handle<>) {
            SequenceState* s = promise->state;
            s->wait = kind;
            s->waitFrame = detail::sequenceFrame();
            if (kind == WaitKind::Seconds) s->wakeTime = detail::sequenceGameTime() + seconds;
            if (kind == WaitKind::RealSeconds) s->wakeTime = detail::sequenceRealTime() + seconds;
            if (kind == WaitKind::Until) s->until = std::move(condition);
        }
        void await_resume() const noexcept {}
    };

    // Owns the nested sequence's coroutine while the parent waits on it.
    struct Nested {
        promise_type* promise;
        Handle child;

        Nested(promise_type* p, Handle c) : promise(p), child(c) {}
        Nested(Nested&& o) noexcept : promise(o.promise), child(std::exchange(o.child, {})) {}
        Nested(const Nested&) = delete;
        ~Nested() {
            if (child) child.destroy();
        }

        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<>) {
            promise_type& c = child.promise();
            c.state = promise->state;
            c.parent = Handle::from_promise(*promise);
            promise->state->leaf = child;
            return child;
        }
        void await_resume() const noexcept {}
    };

    Handle handle_;
};

inline auto Sequence::promise_type::await_transform(Sequence&& child) { return Nested(this, child.release()); }
inline auto Sequence::promise_type::await_transform(Sequence& child) { return Nested(this, child.release()); }

}  // namespace silk
