/*
 * Turns the values of described fields into JSON and back, and copies them between object trees,
 * with the conversion picked at compile time by the field's C++ type. Describe::field in
 * describe.h captures a type's four Codec functions in a FieldInfo, so code that walks a FieldList
 * needs no knowledge of the types. Vectors and records call the codecs of what they contain, so
 * nesting works to whatever depth the types have. Problems are reported through the LoadContext
 * instead of thrown, and a plain value that does not read keeps what it held before. Copies carry
 * a Remap, which plain values ignore and containers pass down to any references inside them.
 */
#pragma once
// How a field value of each C++ type is read from JSON, written to a dump and copied with an object
// tree. Nested records are structs with `static void describe(Describe<T>&)`.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/curve.h"
#include "engine/core/load_context.h"
#include "engine/core/math.h"
#include "engine/core/quaternion.h"
#include "engine/core/type_info.h"

namespace silk {

// Declared but left without a body, so describing a field whose type has no specialisation fails
// to compile. A new one must supply name, read, write and copy, since Describe::field uses all
// four.
template <class T> struct Codec;
// Only declared here, because describe.h includes this header. IsRecord needs no more than a
// reference to it.
template <class T> class Describe;

// Enums read and write by name: specialise EnumNames<E> with a `names` array (values 0..N-1), or
// use SILK_ENUM.
template <class E> struct EnumNames;

// The position of a name is its enum value, so the list must follow the enumerators' order,
// starting at 0 with no gaps. It names silk::EnumNames in full and goes at file scope; inside a
// nested namespace such as silk::audio the specialisation is ill-formed.
#define SILK_ENUM(E, ...)                                          \
    template <> struct silk::EnumNames<E> {                        \
        static constexpr const char* names[] = {__VA_ARGS__};      \
    }

template <class T, class = void> struct IsRecord : std::false_type {};
// Components have a describe function too, but are reached through Ref rather than held by value,
// so they are ruled out. A struct that merely inherits a describe taking its base's Describe does
// not count either, as Describe of the derived type does not convert to it.
template <class T>
struct IsRecord<T, std::void_t<decltype(T::describe(std::declval<Describe<T>&>()))>>
    : std::bool_constant<!std::is_base_of_v<Component, T>> {};

template <class T, class = void> struct HasEnumNames : std::false_type {};
template <class T> struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::names)>> : std::true_type {};

// Fields of a record type, built once.
template <class T> const FieldList& recordFields();

template <> struct Codec<int> {
    static const char* name() { return "int"; }
    static void read(const Json& j, int& v, LoadContext& ctx) {
        if (!integer(j, v)) ctx.error("expected an integer, got " + j.dump());
    }
    // A whole number that fits (2.0 is one, 1e10 and 2^31 are not): a file never decides what an
    // out-of-range conversion does.
    static bool integer(const Json& j, int& v) {
        // A double holds both limits of a 32-bit int exactly, so one pair of bounds serves the
        // integer and the floating-point checks.
        constexpr double low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
        // Must come before the signed test, which is true for unsigned numbers as well. Read as
        // int64_t, 18446744073709551615 would wrap to -1 and pass the range check.
        if (j.is_number_unsigned()) {
            if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) return false;
        } else if (j.is_number_integer()) {
            const std::int64_t n = j.get<std::int64_t>();
            if (n < low || n > high) return false;
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            // Written as a negated "inside the range" so that NaN, which fails every comparison,
            // is refused too. The range is settled before the cast below, because converting an
            // out-of-range double to int is undefined. 2.0 gets through as 2; 2.5 stops at the
            // floor test.
            if (!(d >= low && d <= high) || std::floor(d) != d) return false;
            v = static_cast<int>(d);
            return true;
        } else {
            return false;
        }
        // Reached by both integer branches, with the value already known to fit an int.
        v = static_cast<int>(j.get<std::int64_t>());
        return true;
    }
    static Json write(const int& v, const DumpContext&) { return v; }
    static void copy(const int& a, int& b, const Remap&) { b = a; }
};

template <> struct Codec<float> {
    static const char* name() { return "float"; }
    static void read(const Json& j, float& v, LoadContext& ctx) {
        if (!j.is_number()) ctx.error("expected a number, got " + j.dump());
        else if (!finite(j, v)) ctx.error(notFinite(j));
    }
    // A number a float holds. JSON has no infinity, but 1e300 read into a float is one: no field means
    // it, the physics refuses a body made with it, and whatever it reaches turns to infinity or NaN.
    // So a file never gets one in, and the load says where instead of a body missing later.
    static bool finite(const Json& j, float& v) {
        // Gives the same false as a number that is too large, so callers test is_number first to
        // choose the right message.
        if (!j.is_number()) return false;
        const double d = j.get<double>();
        // Measured as a double, before narrowing can turn the value into infinity. Only size is
        // checked: 1e-50 passes and becomes 0.
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
        v = static_cast<float>(d);
        return true;
    }
    static std::string notFinite(const Json& j) { return "expected a finite number, got " + j.dump() + ", beyond a float"; }
    static Json write(const float& v, const DumpContext&) { return v; }
    static void copy(const float& a, float& b, const Remap&) { b = a; }
};

template <> struct Codec<bool> {
    static const char* name() { return "bool"; }
    static void read(const Json& j, bool& v, LoadContext& ctx) {
        // Nothing is converted: 1 and "true" are errors, not true.
        if (j.is_boolean()) v = j.get<bool>();
        else ctx.error("expected true or false, got " + j.dump());
    }
    static Json write(const bool& v, const DumpContext&) { return v; }
    static void copy(const bool& a, bool& b, const Remap&) { b = a; }
};

template <> struct Codec<std::string> {
    static const char* name() { return "string"; }
    static void read(const Json& j, std::string& v, LoadContext& ctx) {
        if (j.is_string()) v = j.get<std::string>();
        else ctx.error("expected a string, got " + j.dump());
    }
    static Json write(const std::string& v, const DumpContext&) { return v; }
    static void copy(const std::string& a, std::string& b, const Remap&) { b = a; }
};

namespace detail {
// N comes from the caller's array, so the length demanded of the file cannot differ from the space
// there is. Elements are stored as they are checked, so a failure at the third leaves the first
// two written; callers therefore read into a local array and assign the field only on true.
template <size_t N>
bool readFloats(const Json& j, float (&out)[N], LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != N) {
        ctx.error(std::string("expected ") + what + " as an array of " + std::to_string(N) + " numbers, got " + j.dump());
        return false;
    }
    for (size_t i = 0; i < N; ++i) {
        if (!j[i].is_number()) {
            ctx.error(std::string("expected ") + what + " as numbers, got " + j.dump());
            return false;
        }
        if (!Codec<float>::finite(j[i], out[i])) {
            ctx.error(std::string("in ") + what + ", " + Codec<float>::notFinite(j[i]));
            return false;
        }
    }
    return true;
}
}  // namespace detail

template <> struct Codec<Vector2> {
    static const char* name() { return "Vector2"; }
    static void read(const Json& j, Vector2& v, LoadContext& ctx) {
        float f[2];
        if (detail::readFloats(j, f, ctx, "a Vector2")) v = {f[0], f[1]};
    }
    static Json write(const Vector2& v, const DumpContext&) { return Json::array({v.x, v.y}); }
    static void copy(const Vector2& a, Vector2& b, const Remap&) { b = a; }
};

template <> struct Codec<Vector3> {
    static const char* name() { return "Vector3"; }
    static void read(const Json& j, Vector3& v, LoadContext& ctx) {
        float f[3];
        if (detail::readFloats(j, f, ctx, "a Vector3")) v = {f[0], f[1], f[2]};
    }
    static Json write(const Vector3& v, const DumpContext&) { return Json::array({v.x, v.y, v.z}); }
    static void copy(const Vector3& a, Vector3& b, const Remap&) { b = a; }
};

template <> struct Codec<Vector4> {
    static const char* name() { return "Vector4"; }
    static void read(const Json& j, Vector4& v, LoadContext& ctx) {
        float f[4];
        if (detail::readFloats(j, f, ctx, "a Vector4")) v = {f[0], f[1], f[2], f[3]};
    }
    static Json write(const Vector4& v, const DumpContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void copy(const Vector4& a, Vector4& b, const Remap&) { b = a; }
};

// Rotations are written as Euler angles in degrees; four numbers are taken as x, y, z, w.
template <> struct Codec<Quaternion> {
    static const char* name() { return "Quaternion"; }
    static void read(const Json& j, Quaternion& q, LoadContext& ctx) {
        // Only the length tells the two forms apart. Anything that is not four long, even a
        // string, falls through to the Euler read, whose error then describes that form.
        if (j.is_array() && j.size() == 4) {
            float f[4];
            // Normalised so that a hand-written rotation need not have unit length: [0, 0, 0, 2]
            // becomes [0, 0, 0, 1].
            if (detail::readFloats(j, f, ctx, "a rotation")) q = Quaternion{f[0], f[1], f[2], f[3]}.normalized();
            return;
        }
        float f[3];
        if (detail::readFloats(j, f, ctx, "a rotation in Euler degrees")) q = Quaternion::euler(f[0], f[1], f[2]);
    }
    // A rotation given as four numbers is dumped as three angles, so the text of a dump can differ
    // from the file it was loaded from.
    static Json write(const Quaternion& q, const DumpContext&) {
        Vector3 e = q.eulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    static void copy(const Quaternion& a, Quaternion& b, const Remap&) { b = a; }
};

template <> struct Codec<Color> {
    static const char* name() { return "Color"; }
    static void read(const Json& j, Color& c, LoadContext& ctx) {
        if (j.is_string()) {
            if (!Color::parseHex(j.get<std::string>(), c)) ctx.error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
            return;
        }
        // Three numbers mean an opaque colour, with alpha set to 1. Other lengths go on to the
        // four-number read, which reports them. Components are not held to 0..1 here.
        if (j.is_array() && j.size() == 3) {
            float f[3];
            if (detail::readFloats(j, f, ctx, "a colour")) c = {f[0], f[1], f[2], 1.0f};
            return;
        }
        float f[4];
        if (detail::readFloats(j, f, ctx, "a colour")) c = {f[0], f[1], f[2], f[3]};
    }
    static Json write(const Color& c, const DumpContext&) { return c.toHex(); }
    static void copy(const Color& a, Color& b, const Remap&) { b = a; }
};

// Curves are arrays of keys: [time, value] or [time, value, inTangent, outTangent].
template <> struct Codec<Curve> {
    static const char* name() { return "Curve"; }
    static void read(const Json& j, Curve& c, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.error("expected a curve as an array of [time, value] keys, got " + j.dump());
            return;
        }
        // Keys are gathered aside and the curve replaced only at the end, so one bad key leaves
        // the old curve whole. An empty array is valid and gives a curve without keys.
        std::vector<Keyframe> keys;
        for (const Json& k : j) {
            bool ok = k.is_array() && (k.size() == 2 || k.size() == 4);
            // The ok in the condition keeps k[i] from being used on something that is not an
            // array.
            for (size_t i = 0; ok && i < k.size(); ++i) ok = k[i].is_number();
            if (!ok) {
                ctx.error("expected a curve key [time, value] or [time, value, in, out], got " + k.dump());
                return;
            }
            // A short key leaves both tangents at 0, which is flat: [1, 5] becomes time 1, value
            // 5, tangents 0 and 0. Writing spells out all four.
            float n[4] = {0, 0, 0, 0};
            for (size_t i = 0; ok && i < k.size(); ++i) ok = Codec<float>::finite(k[i], n[i]);
            if (!ok) {
                ctx.error("in a curve key, expected finite numbers, got " + k.dump() + ", beyond a float");
                return;
            }
            keys.push_back(Keyframe{n[0], n[1], n[2], n[3]});
        }
        c = Curve(std::move(keys));
    }
    static Json write(const Curve& c, const DumpContext&) {
        Json out = Json::array();
        for (const Keyframe& k : c.keys()) out.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
        return out;
    }
    static void copy(const Curve& a, Curve& b, const Remap&) { b = a; }
};

template <class E>
    requires std::is_enum_v<E>
struct Codec<E> {
    static const char* name() { return "enum"; }
    // Taken from the names array, so it is the names, not the enum itself, that decide which
    // values are accepted.
    static constexpr int count() { return static_cast<int>(std::size(EnumNames<E>::names)); }
    static void read(const Json& j, E& v, LoadContext& ctx) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            for (int i = 0; i < count(); ++i) {
                // The match is exact, including case.
                if (s == EnumNames<E>::names[i]) {
                    v = static_cast<E>(i);
                    return;
                }
            }
            std::string known;
            for (int i = 0; i < count(); ++i) known += std::string(i ? ", " : "") + EnumNames<E>::names[i];
            ctx.error("unknown value " + j.dump() + " (known: " + known + ")");
        } else if (int n = -1; j.is_number_integer() && Codec<int>::integer(j, n) && n >= 0 && n < count()) {
            v = static_cast<E>(n);
        } else {
            ctx.error("expected an enum name, got " + j.dump());
        }
    }
    static Json write(const E& v, const DumpContext&) {
        int i = static_cast<int>(v);
        if (i >= 0 && i < count()) return EnumNames<E>::names[i];
        // A value without a name is still shown in a dump, as its number, though read would refuse
        // that number.
        return i;
    }
    static void copy(const E& a, E& b, const Remap&) { b = a; }
};

template <class T> struct Codec<std::vector<T>> {
    static const char* name() { return "array"; }
    static void read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.error("expected an array, got " + j.dump());
            return;
        }
        // Resize first: deferred references keep pointing at the elements' final addresses.
        v.clear();
        // The elements start from their defaults, not from what the vector held before. For a
        // vector of int, [1, "x", 3] logs one error and yields 1, 0, 3: a bad element does not
        // stop the rest.
        v.resize(j.size());
        // The context is shared by the whole load, so the name is kept here and put back after the
        // loop. Each element extends it, and nested vectors extend it again, giving an error a
        // place such as "points[2][0]".
        std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            Codec<T>::read(j[i], v[i], ctx);
        }
        ctx.field = field;
    }
    static Json write(const std::vector<T>& v, const DumpContext& ctx) {
        Json out = Json::array();
        for (const T& e : v) out.push_back(Codec<T>::write(e, ctx));
        return out;
    }
    // Goes element by element instead of assigning the vector, because elements may hold
    // references: those have to pass through the remap, or the copy would still point into the
    // source tree.
    static void copy(const std::vector<T>& a, std::vector<T>& b, const Remap& remap) {
        b.resize(a.size());
        for (size_t i = 0; i < a.size(); ++i) Codec<T>::copy(a[i], b[i], remap);
    }
};

template <class T>
    requires IsRecord<T>::value
struct Codec<T> {
    static const char* name() { return "record"; }
    static void read(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.error("expected an object, got " + j.dump());
            return;
        }
        // The field list is built from T::describe on first use and shared afterwards. It takes an
        // untyped pointer, which for a record must be the address of the T itself; only components
        // are adjusted from their base. The definition of recordFields is in describe.h, so code
        // using record codecs needs that header.
        recordFields<T>().read(&v, j, ctx);
    }
    static Json write(const T& v, const DumpContext& ctx) { return recordFields<T>().write(&v, ctx); }
    static void copy(const T& a, T& b, const Remap& remap) { recordFields<T>().copy(&a, &b, remap); }
};

}  // namespace silk
