#pragma once
// Registering a component type or a record type: one describe function next to the class.
//
//   class LevelsLoader : public Component {
//   public:
//       static void describe(Describe<LevelsLoader>& d) {
//           d.field("levels", &LevelsLoader::levels);
//           d.op("LoadNext", &LevelsLoader::LoadNext);
//       }
//   };
//   SILK_COMPONENT(LevelsLoader);          // in the .cpp
//
// A derived component calls d.base<Base>() first to take over the base's fields and operations. A
// field it then registers under a name the base already has hides the base's, as the member does in
// C++: scene files and dumps reach the derived one.

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace silk {

namespace detail {

// For a component, p must have been made from a Component pointer. Going straight from void* to T*
// would give a wrong address when T has another base laid out before Component.
template <class T> void* ownerOf(void* p) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(p));
    else return p;
}
template <class T> const void* ownerOf(const void* p) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<const T*>(static_cast<const Component*>(p));
    else return p;
}

// References and const are stripped first, so a const std::string& parameter counts as String. The
// size test in the last branch depends on A, so it fails only for a type that gets that far.
template <class A> constexpr ArgKind argKindOf() {
    using B = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<B, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<B, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<B, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<B, std::string>) return ArgKind::String;
    else static_assert(sizeof(B) == 0, "operations take no argument or one bool, int, float or string");
}

}  // namespace detail

template <class T> class Describe {
public:
    // For a record, ops and type stay null. Only op() and base() use them, and both assert that T
    // is a component.
    explicit Describe(FieldList& fields, std::vector<OpInfo>* ops = nullptr, TypeInfo* type = nullptr)
        : fields_(fields), ops_(ops), type_(type) {}

    template <class M, class C> Describe& field(const char* name, M C::*member) {
        // The member may belong to a base of T; it is still reached through a T pointer.
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.typeName = Codec<M>::name();
        f.read = [member](void* owner, const Json& j, LoadContext& ctx) {
            T* self = static_cast<T*>(detail::ownerOf<T>(owner));
            Codec<M>::read(j, self->*member, ctx);
        };
        f.write = [member](const void* owner, const DumpContext& ctx) {
            const T* self = static_cast<const T*>(detail::ownerOf<T>(owner));
            return Codec<M>::write(self->*member, ctx);
        };
        f.copy = [member](const void* from, void* to, const Remap& remap) {
            const T* a = static_cast<const T*>(detail::ownerOf<T>(from));
            T* b = static_cast<T*>(detail::ownerOf<T>(to));
            Codec<M>::copy(a->*member, b->*member, remap);
        };
        // A name already in the list is replaced in its own slot, so the field order stays as the
        // base set it.
        for (FieldInfo& existing : fields_.fields)
            if (existing.name == f.name) {
                existing = std::move(f);
                return *this;
            }
        fields_.fields.push_back(std::move(f));
        return *this;
    }

    template <class C> Describe& op(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<Component, T>, "only components have operations");
        // The cast is unchecked, so c must really be a T. Component::callOp meets this by
        // searching the component's own type.
        ops_->push_back({name, ArgKind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class C, class A> Describe& op(const char* name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<Component, T>, "only components have operations");
        using B = std::remove_cvref_t<A>;
        ops_->push_back({name, detail::argKindOf<A>(), [fn](Component& c, const Arg& arg) {
                             // The variant must hold exactly B. An operation that takes a float
                             // gets 0.0f when called with the int 3, and one called without a
                             // value gets the default too.
                             if (const B* v = std::get_if<B>(&arg)) (static_cast<T&>(c).*fn)(*v);
                             else (static_cast<T&>(c).*fn)(B{});
                         }});
        return *this;
    }

    // Takes over the fields and operations of a registered base component.
    template <class Base> Describe& base() {
        static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<Component, Base>);
        const TypeInfo& b = TypeInfo::of<Base>();
        // Replaces the Component base that TypeInfo::of set beforehand.
        type_->base = &b;
        // Appends without looking for duplicates. Only field() replaces by name, so a base() call
        // placed after it would leave both entries. The copied closures cast to Base, which works
        // because every T contains one.
        fields_.fields.insert(fields_.fields.end(), b.fields.fields.begin(), b.fields.fields.end());
        ops_->insert(ops_->end(), b.ops.begin(), b.ops.end());
        return *this;
    }

private:
    FieldList& fields_;
    std::vector<OpInfo>* ops_;
    TypeInfo* type_;
};

template <class T> const FieldList& recordFields() {
    static const FieldList list = [] {
        FieldList l;
        Describe<T> d(l);
        T::describe(d);
        return l;
    }();
    return list;
}

namespace detail {
// True when T::describe accepts a Describe<T>&. A describe inherited from a base that takes
// Describe<Base>& does not match, so such a type gets no fields or operations from it.
template <class T, class = void> struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::describe(std::declval<Describe<T>&>()))>> : std::true_type {};

int nextTypeIndex();
}  // namespace detail

template <class T> const TypeInfo& TypeInfo::of() {
    static_assert(std::is_base_of_v<Component, T>);
    // The table is never freed, so pointers to it, such as base and a component's type_, stay
    // valid until the program ends.
    static TypeInfo* info = [] {
        auto* t = new TypeInfo();
        t->index = detail::nextTypeIndex();
        if constexpr (std::is_same_v<T, Component>) {
            t->name = "Component";
        } else {
            t->base = &TypeInfo::of<Component>();
            if constexpr (detail::HasDescribe<T>::value) {
                Describe<T> d(t->fields, &t->ops, t);
                T::describe(d);
            }
            // An abstract type, or one without a default constructor, gets no create function
            // here.
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                t->create = [] { return std::unique_ptr<Component>(new T()); };
            // The type of &T::onFixedStep names the class that declares the hook. It is a
            // Component member pointer only if no class from T up to Component overrides it, so an
            // override in a middle class counts as well.
            t->hasFixedStep = !std::is_same_v<decltype(&T::onFixedStep), void (Component::*)()>;
            t->hasFrame = !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
            t->hasLateFrame = !std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>;
            t->hasPause = !std::is_same_v<decltype(&T::onPause), void (Component::*)(bool)>;
            t->hasQuit = !std::is_same_v<decltype(&T::onQuit), void (Component::*)()>;
            // Computed after describe, which may have changed base: a type on top of Base gets the
            // depth of Base plus one.
            t->depth = t->base->depth + 1;
        }
        return t;
    }();
    return *info;
}

// Gives a type its registered name; use once per type, in its .cpp.
struct TypeRegistrar {
    TypeRegistrar(const TypeInfo& info, const char* name);
};

#define SILK_COMPONENT(T) \
    static const ::silk::TypeRegistrar silkRegistrar_##T(::silk::TypeInfo::of<T>(), #T)

// A reference field may name a component type whose header the registering file leaves out, as a
// child's reference to the parent that includes the child's header: the registering file declares
// the class and writes SILK_COMPONENT_ELSEWHERE(T), and the type's own .cpp, next to its
// SILK_COMPONENT(T), writes SILK_COMPONENT_REFERRED(T), which holds the one registration both share
// (without it the link fails, or works only while some other file happens to use the type). Both go
// at file scope, outside every namespace.
#define SILK_COMPONENT_ELSEWHERE(T) extern template const ::silk::TypeInfo& ::silk::TypeInfo::of<T>()
#define SILK_COMPONENT_REFERRED(T) template const ::silk::TypeInfo& ::silk::TypeInfo::of<T>()

// References to objects and components: a file-local id in scene files, the target's path in dumps.
template <class T> struct Codec<Ref<T>> {
    static const char* name() { return "reference"; }
    static void read(const Json& j, Ref<T>& ref, LoadContext& ctx) {
        ref.reset();
        if (j.is_null()) return;
        if (!j.is_string() && !j.is_number_integer()) {
            ctx.error("expected a reference (an object id or null), got " + j.dump());
            return;
        }
        ctx.defer([&ref, j](LoadContext& c) {
            const TypeInfo* want = nullptr;
            if constexpr (!std::is_same_v<T, GameObject>) want = &TypeInfo::of<T>();
            std::string why;
            Object* target = c.resolve(j, want, why);
            if (!target) c.error(why);
            // The id alone, checked against the type above: T may be only declared here.
            else ref.rawId() = target->id();
        });
    }
    static Json write(const Ref<T>& ref, const DumpContext& ctx) {
        std::string p = ctx.pathOf(ref.id());
        return p.empty() ? Json(nullptr) : Json(p);
    }
    static void copy(const Ref<T>& a, Ref<T>& b, const Remap& remap) { b.rawId() = remap.map(a.id()); }
};

}  // namespace silk
