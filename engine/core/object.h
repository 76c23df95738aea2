#pragma once
// Every game object and component is an Object with a generation-checked id. References between them
// are `Ref<T>` value handles: they read as null once their target is gone, never dangle.

#include <cstdint>
#include <string>

namespace silk {

// Objects are made and destroyed on the main thread only: the object table has no lock, while
// scene preparation, HTTP, the browser launcher and the monkey's watchdog run threads of their own.
// Debug and sanitizer builds check it on every object made or destroyed (a compare with the main
// thread's id); release builds leave the check out.
#if !defined(NDEBUG) || defined(SILK_SANITIZE)
inline constexpr bool kObjectThreadCheck = true;
#else
inline constexpr bool kObjectThreadCheck = false;
#endif

struct ObjectId {
    uint32_t index = 0;       // slot in the object table; 0 is never used, so {0, 0} is null
    uint32_t generation = 0;

    constexpr bool isNull() const { return index == 0; }
    constexpr explicit operator bool() const { return index != 0; }
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr uint64_t packed() const { return (uint64_t(generation) << 32) | index; }
    static constexpr ObjectId unpack(uint64_t v) { return {uint32_t(v), uint32_t(v >> 32)}; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }

    // The live object behind an id, or null when it was destroyed (or never existed).
    static Object* find(ObjectId id);
    // How many objects exist right now (tests use it to prove nothing leaks).
    static size_t liveCount();
    // Objects made and gone since the program started. A frame that changes neither built and tore
    // down nothing, even where one object came and another went; benchmarks count the heap only in
    // such frames.
    static uint64_t createdCount();
    static uint64_t destroyedCount();

    // The thread that made the first world (World() calls this) or, before any, the first object is
    // the main one; a checked build stops with a message when another thread makes or destroys one.
    static void claimMainThread();

private:
    ObjectId id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : id_(other.id()) {}

    T* get() const { return static_cast<T*>(Object::find(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }

    ObjectId id() const { return id_; }
    // The loader patches ids into references once the whole file exists.
    ObjectId& rawId() { return id_; }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

}  // namespace silk
