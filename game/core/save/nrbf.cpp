/*
 * Writes a SaveData as a small subset of the .NET binary record format and reads it back. Both
 * directions take member names and order from kSaveMembers and member types from kLayouts, which
 * keeps them in step. writeSaveData emits the records in one run; readSaveData hands the bytes to
 * Reader, which checks the leading records, collects the string and the arrays as objects and
 * matches them to members at the end. Input that breaks a rule travels as a Refused exception from
 * In::fail to readSaveData, which returns it as an error text.
 */
#include "game/core/save/nrbf.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/utf8.h"
#include "game/core/save/dotnet_time.h"

namespace nrbf {
namespace {

// Numbers are copied with memcpy in both directions, with no byte swapping anywhere, so a
// big-endian target would produce and expect reversed values.
static_assert(std::endian::native == std::endian::little, "the record format is little-endian, like our targets");

// Record types of the format that this layout uses.
constexpr std::uint8_t kHeader = 0;
constexpr std::uint8_t kClassWithMembersAndTypes = 5;
constexpr std::uint8_t kObjectString = 6;
constexpr std::uint8_t kMemberReference = 9;
constexpr std::uint8_t kObjectNull = 10;
constexpr std::uint8_t kMessageEnd = 11;
constexpr std::uint8_t kLibrary = 12;
constexpr std::uint8_t kArraySinglePrimitive = 15;

// Member kinds and primitive types.
constexpr std::uint8_t kPrimitive = 0;
constexpr std::uint8_t kString = 1;
constexpr std::uint8_t kPrimitiveArray = 7;
constexpr std::uint8_t kBoolean = 1;
constexpr std::uint8_t kInt32 = 8;
constexpr std::uint8_t kSingle = 11;
constexpr std::uint8_t kDateTime = 13;

constexpr std::string_view kClassName = "SaveData";

// How a member is written: its kind and its primitive or element type (unused for the string).
struct MemberLayout {
    std::uint8_t kind;
    std::uint8_t type;
};

// A type without a branch of its own falls through to the last one and is laid out as a Boolean
// array. A new field type therefore needs a branch here, and matching handling in member, finish
// and writeSaveData.
template <class T> constexpr MemberLayout layoutFor(const SaveField<T>&) {
    if constexpr (std::is_same_v<T, int>) return {kPrimitive, kInt32};
    else if constexpr (std::is_same_v<T, float>) return {kPrimitive, kSingle};
    else if constexpr (std::is_same_v<T, std::int64_t>) return {kPrimitive, kDateTime};
    else if constexpr (std::is_same_v<T, std::string>) return {kString, 0};
    else if constexpr (std::is_same_v<T, std::vector<float>>) return {kPrimitiveArray, kSingle};
    else if constexpr (std::is_same_v<T, std::vector<int>>) return {kPrimitiveArray, kInt32};
    else return {kPrimitiveArray, kBoolean};
}

// Computed at compile time from the fields themselves. Entry m describes kSaveMembers[m], and the
// code below relies on the two sharing an index.
constexpr std::array<MemberLayout, kSaveMembers.size()> kLayouts = [] {
    std::array<MemberLayout, kSaveMembers.size()> layouts{};
    for (std::size_t m = 0; m < kSaveMembers.size(); ++m)
        layouts[m] = std::visit([](const auto& f) { return layoutFor(f); }, kSaveMembers[m].field);
    return layouts;
}();

// Members held as objects of their own: the string and the arrays.
constexpr std::size_t kObjectMembers = [] {
    std::size_t n = 0;
    for (const MemberLayout& l : kLayouts) n += l.kind != kPrimitive;
    return n;
}();

// Ids of the root, the library and the first object after the root; the scene name and the arrays
// take the ids from there on, in member order (3 for the name, 4, 5 and 6 for the arrays).
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstObjectId = 3;

// ---- writing ----

class Out {
public:
    std::string bytes;
    void u8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    template <class T> void raw(T v) {
        char buffer[sizeof(T)];
        std::memcpy(buffer, &v, sizeof(T));
        bytes.append(buffer, sizeof(T));
    }
    void i32(std::int32_t v) { raw(v); }
    // The length goes first, seven bits per byte from the low end, with the top bit set while more
    // bytes follow: 300 is written as 0xAC 0x02. The loop tests at its end because an empty string
    // still needs its one zero byte.
    void text(std::string_view s) {
        auto length = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t low = length & 0x7F;
            length >>= 7;
            u8(length ? low | 0x80 : low);
        } while (length);
        bytes.append(s);
    }
};

// ---- reading ----

struct Refused {
    // Complete message, byte offset included; readSaveData passes it on unchanged.
    std::string why;
};

// Makes text from the file fit for an error message: at most 48 bytes of it are shown, and quotes,
// backslashes and bytes outside printable ASCII appear as hex escapes.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size() && i < 48; ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (s.size() > 48) out += "...";
    return out + "\"";
}

// A cursor over bytes it does not own: the data must outlive it, and the views that text and utf8
// return point into that data. Each read checks the remaining length before it moves pos_, so pos_
// stays within the data and left() cannot wrap below zero.
class In {
public:
    explicit In(std::string_view data) : data_(data) {}

    std::size_t left() const { return data_.size() - pos_; }
    std::size_t pos() const { return pos_; }

    [[noreturn]] void fail(std::size_t at, const std::string& why) const {
        throw Refused{"at byte " + std::to_string(at) + ": " + why};
    }
    [[noreturn]] void fail(const std::string& why) const { fail(pos_, why); }

    void need(std::size_t n, std::string_view what) const {
        if (left() < n)
            fail(std::string(what) + " needs " + std::to_string(n) + " bytes, only " + std::to_string(left()) +
                 " left (file truncated)");
    }

    std::uint8_t u8(std::string_view what) {
        need(1, what);
        return static_cast<std::uint8_t>(data_[pos_++]);
    }

    // Values follow each other without padding and may start at any offset; memcpy copes with that
    // where reading through a cast pointer could be misaligned.
    template <class T> T raw(std::string_view what) {
        need(sizeof(T), what);
        T v;
        std::memcpy(&v, data_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    std::int32_t i32(std::string_view what) { return raw<std::int32_t>(what); }

    // Raw little-endian elements, already checked to fit.
    void copy(void* to, std::size_t n) {
        need(n, "array elements");
        // An empty vector may hand over a null pointer, which memcpy must not receive even for
        // zero bytes.
        if (n) std::memcpy(to, data_.data() + pos_, n);
        pos_ += n;
    }

    // The position is taken before the read, so that a refusal names the first byte of the number
    // and not the one after it. The other checks that keep an offset do so for the same reason.
    void expectI32(std::int32_t expected, std::string_view what) {
        std::size_t at = pos_;
        std::int32_t v = i32(what);
        if (v != expected)
            fail(at, std::string(what) + " is " + std::to_string(v) + ", expected " + std::to_string(expected));
    }

    // A length-prefixed UTF-8 string: a 7-bit variable-length length of at most five bytes.
    std::string_view text(std::string_view what) {
        std::size_t at = pos_;
        std::uint64_t length = 0;
        // Undoes the prefix of Out::text: 0xAC 0x02 gives 44 + (2 << 7) = 300. Five bytes carry up
        // to 35 bits, which is why the sum is held in 64.
        for (int i = 0;; ++i) {
            if (i == 5) fail(at, std::string(what) + ": length prefix longer than 5 bytes");
            std::uint8_t b = u8(what);
            length |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // The length counts as a signed 32-bit number, so 0x80000000 and up is refused here,
        // before the comparison with the bytes left.
        if (length > 0x7FFFFFFF) fail(at, std::string(what) + ": length " + std::to_string(length) + " is negative");
        if (length > left())
            fail(at, std::string(what) + ": length " + std::to_string(length) + " but only " +
                         std::to_string(left()) + " bytes left");
        std::string_view s = data_.substr(pos_, static_cast<std::size_t>(length));
        pos_ += static_cast<std::size_t>(length);
        return s;
    }

    std::string_view utf8(std::string_view what) {
        std::size_t at = pos_;
        std::string_view s = text(what);
        if (!silk::isUtf8(s)) fail(at, std::string(what) + " is not valid UTF-8");
        return s;
    }

    void expectText(std::string_view expected, std::string_view what) {
        std::size_t at = pos_;
        std::string_view s = text(what);
        if (s != expected) fail(at, std::string(what) + " is " + quoted(s) + ", expected " + quoted(expected));
    }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

// The position in the table is the record type, 0 to 17, so removing or moving an entry would
// misname others. Types that the reader refuses are listed too, since refusals are where the names
// are needed.
std::string recordName(std::uint8_t type) {
    static constexpr const char* kNames[] = {
        "serialization header", "class with id", "system class", "class with members",
        "system class with members and types", "class with members and types", "string object", "array",
        "typed primitive", "member reference", "null object", "message end", "library", "multiple nulls",
        "multiple nulls", "primitive array", "object array", "string array"};
    std::string name = type < std::size(kNames) ? kNames[type] : "unknown";
    return name + " (record type " + std::to_string(type) + ")";
}

std::string typeName(std::uint8_t type) {
    switch (type) {
        case kBoolean: return "Boolean";
        case kInt32: return "Int32";
        case kSingle: return "Single";
        case kDateTime: return "DateTime";
        default: return "type " + std::to_string(type);
    }
}

// An object other than the root: the scene name or one array, defined inline or at the top level.
struct Object {
    std::int32_t id = 0;
    // Where the record's type byte stands, for messages about an object that no member uses.
    std::size_t offset = 0;
    // The member kind it can stand for (the string or a primitive array) and, for an array, its
    // element type. Both count: Boolean and the string kind share the byte 1.
    std::uint8_t kind = 0;
    std::uint8_t type = 0;
    // Of the four containers below, only the one that fits kind and type is filled.
    std::string text;
    std::vector<float> floats;
    std::vector<std::int32_t> ints;
    std::vector<bool> bools;
    // Set when a member takes the object; it exposes both an object used twice and one not used at
    // all.
    bool claimed = false;
};

// What a reference-typed member holds until the references are resolved.
struct Slot {
    // Filled for the string and the arrays only; the slots of primitive members are left
    // untouched, as their values go straight into the record.
    enum { Null, Inline, Reference } how = Null;
    std::int32_t id = 0;  // the object's id (inline) or the referenced id
    std::size_t offset = 0;
};

// Parses in file order in a single pass and resolves references afterwards. An instance serves for
// one read, because finish moves the record out of it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    ReadResult read() {
        header();
        library();
        classRecord();
        for (std::size_t m = 0; m < kSaveMembers.size(); ++m) member(m);
        // Arrays that the class record only refers to follow here, in whatever order the file has
        // them. A string object is accepted as well, for a scene name stored by reference. The
        // loop ends at the end marker; running out of bytes before it is a refusal.
        while (true) {
            std::size_t at = in_.pos();
            std::uint8_t type = in_.u8("next record");
            if (type == kMessageEnd) break;
            if (type == kObjectString) {
                stringObject(at);
            } else if (type == kArraySinglePrimitive) {
                arrayObject(at);
            } else {
                in_.fail(at, recordName(type) + " is not part of a save file");
            }
        }
        // Nothing may follow the end marker, so a file with a valid record and extra bytes behind
        // it is refused as a whole.
        if (in_.left() > 0) in_.fail(std::to_string(in_.left()) + " bytes after the end of the record");
        return finish();
    }

private:
    void header() {
        std::size_t at = in_.pos();
        std::uint8_t type = in_.u8("header");
        if (type != kHeader) in_.fail(at, "not a save file: starts with " + recordName(type));
        at = in_.pos();
        // The root and library ids are taken as the file gives them, and the class record must
        // then repeat them. They need not equal kRootId and kLibraryId, which only the writer
        // uses.
        rootId_ = in_.i32("root id");
        if (rootId_ == 0) in_.fail(at, "root id is 0");
        in_.expectI32(-1, "header id");
        in_.expectI32(1, "major version");
        in_.expectI32(0, "minor version");
    }

    void library() {
        std::size_t at = in_.pos();
        std::uint8_t type = in_.u8("library record");
        if (type != kLibrary) in_.fail(at, "expected the library record, found " + recordName(type));
        libraryId_ = in_.i32("library id");
        libraryName_ = in_.utf8("library name");
    }

    void classRecord() {
        std::size_t at = in_.pos();
        std::uint8_t type = in_.u8("class record");
        if (type != kClassWithMembersAndTypes)
            in_.fail(at, "expected the class record with members and types, found " + recordName(type));
        in_.expectI32(rootId_, "class object id");
        in_.expectText(kClassName, "class name");
        // Count, names and order must all match kSaveMembers. Adding, renaming or reordering a
        // member there makes files written with the earlier list unreadable here.
        in_.expectI32(static_cast<std::int32_t>(kSaveMembers.size()), "member count");
        for (const SaveMember& m : kSaveMembers) in_.expectText(m.name, "member name");
        for (std::size_t m = 0; m < kSaveMembers.size(); ++m) {
            std::size_t typeAt = in_.pos();
            std::uint8_t kind = in_.u8("member kind");
            if (kind != kLayouts[m].kind)
                in_.fail(typeAt, "member " + std::string(kSaveMembers[m].name) + " has kind " +
                                     std::to_string(kind) + ", expected " + std::to_string(kLayouts[m].kind));
        }
        for (std::size_t m = 0; m < kSaveMembers.size(); ++m) {
            // The kinds of all members come first, then the types, and the string has no byte in
            // that second block. Reading one for it would shift everything that follows.
            if (kLayouts[m].kind == kString) continue;
            std::size_t typeAt = in_.pos();
            std::uint8_t t = in_.u8("member type");
            if (t != kLayouts[m].type)
                in_.fail(typeAt, "member " + std::string(kSaveMembers[m].name) + " has " + typeName(t) +
                                     ", expected " + typeName(kLayouts[m].type));
        }
        in_.expectI32(libraryId_, "class library id");
    }

    // Reads one member's value. Primitives are stored at once; the string and the arrays only fill
    // a slot, because the object meant may appear later in the file.
    void member(std::size_t m) {
        const MemberLayout& layout = kLayouts[m];
        const std::string_view name = kSaveMembers[m].name;
        std::size_t at = in_.pos();
        if (layout.kind == kPrimitive) {
            std::visit(
                [&](const auto& f) {
                    using T = std::remove_reference_t<decltype(record_.*f.member)>;
                    // Dates are the 64-bit members. This branch has to precede the arithmetic one,
                    // which would accept them without the range check. The check looks at the
                    // ticks alone, while the stored value keeps its kind bits.
                    if constexpr (std::is_same_v<T, std::int64_t>) {
                        const std::int64_t date = in_.raw<std::int64_t>(name);
                        if (dotnet::dateTimeTicks(date) > dotnet::kMaxTicks)
                            in_.fail(at, std::string(name) + " holds " + std::to_string(dotnet::dateTimeTicks(date)) +
                                             " ticks, past the last valid date-time");
                        record_.*f.member = date;
                    } else if constexpr (std::is_arithmetic_v<T>) {
                        record_.*f.member = in_.raw<T>(name);
                    }
                },
                kSaveMembers[m].field);
            return;
        }
        std::uint8_t type = in_.u8(name);
        Slot& slot = slots_[m];
        slot.offset = at;
        // A reference is accepted for the string and for arrays alike. Whether its object exists
        // and has the right type is known only after the last record, so resolve checks that.
        if (type == kMemberReference) {
            slot.how = Slot::Reference;
            slot.id = in_.i32("referenced id");
        } else if (type == kObjectNull && layout.kind == kString) {
            slot.how = Slot::Null;
        } else if (type == kObjectString && layout.kind == kString) {
            slot.how = Slot::Inline;
            slot.id = stringObject(at).id;
        } else if (type == kArraySinglePrimitive && layout.kind == kPrimitiveArray) {
            slot.how = Slot::Inline;
            slot.id = arrayObject(at).id;
        } else {
            in_.fail(at, recordName(type) + " is not allowed for member " + std::string(name));
        }
    }

    // Registers an object under an id that is not 0, not the root's and not taken before. Unique
    // ids matter because resolve stops at the first match. The caller fills in kind and contents.
    Object& newObject(std::size_t at) {
        std::size_t idAt = in_.pos();
        std::int32_t id = in_.i32("object id");
        if (id == 0) in_.fail(idAt, "object id 0");
        if (id == rootId_) in_.fail(idAt, "object id " + std::to_string(id) + " is the root's");
        for (const Object& o : objects_)
            if (o.id == id) in_.fail(idAt, "object id " + std::to_string(id) + " used twice");
        // The record holds one object per string or array member; more can only be junk.
        if (objects_.size() == kMaxObjects) in_.fail(at, "more objects than a save file holds");
        Object& o = objects_.emplace_back();
        o.id = id;
        o.offset = at;
        return o;
    }

    Object& stringObject(std::size_t at) {
        Object& o = newObject(at);
        o.kind = kString;
        o.text = in_.utf8("scene name");
        return o;
    }

    Object& arrayObject(std::size_t at) {
        Object& o = newObject(at);
        o.kind = kPrimitiveArray;
        std::size_t lengthAt = in_.pos();
        std::int32_t length = in_.i32("array length");
        if (length < 0) in_.fail(lengthAt, "array length " + std::to_string(length) + " is negative");
        std::size_t typeAt = in_.pos();
        o.type = in_.u8("array element type");
        // Size 0 marks an element type that a save does not use.
        std::size_t size = o.type == kBoolean ? 1 : o.type == kInt32 || o.type == kSingle ? 4 : 0;
        if (size == 0) in_.fail(typeAt, "array of " + typeName(o.type) + " is not part of a save file");
        const auto count = static_cast<std::size_t>(length);
        // Dividing keeps the test free of overflow, and testing before the resize keeps a false
        // length from claiming more memory than the file could fill. With 10 bytes left and 4-byte
        // elements, 10 / 4 = 2, so a length of 3 is refused.
        if (count > in_.left() / size)
            in_.fail(lengthAt, "array of " + std::to_string(count) + " " + typeName(o.type) + " needs " +
                                   std::to_string(count * size) + " bytes, only " + std::to_string(in_.left()) +
                                   " left");
        if (o.type == kSingle) {
            o.floats.resize(count);
            in_.copy(o.floats.data(), count * size);
        } else if (o.type == kInt32) {
            o.ints.resize(count);
            in_.copy(o.ints.data(), count * size);
        } else {
            // vector<bool> packs its elements and offers no byte array to copy into, so they are
            // read one by one. This also allows the check that each byte is 0 or 1.
            o.bools.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                std::size_t byteAt = in_.pos();
                std::uint8_t b = in_.u8("array element");
                if (b > 1) in_.fail(byteAt, "Boolean element " + std::to_string(i) + " is " + std::to_string(b));
                o.bools[i] = b == 1;
            }
        }
        return o;
    }

    // The object a member stands for, checked to be of the member's type and used by no other member.
    Object* resolve(std::size_t m) {
        const Slot& slot = slots_[m];
        const MemberLayout& layout = kLayouts[m];
        const std::string_view name = kSaveMembers[m].name;
        if (slot.how == Slot::Null) return nullptr;
        for (Object& o : objects_) {
            if (o.id != slot.id) continue;
            if (o.kind != layout.kind || (o.kind == kPrimitiveArray && o.type != layout.type))
                in_.fail(slot.offset, "member " + std::string(name) + " refers to object " + std::to_string(o.id) +
                                          " of the wrong type");
            // finish moves the contents out of an object, so a second member pointing at it would
            // find it emptied.
            if (o.claimed) in_.fail(slot.offset, "object " + std::to_string(o.id) + " is used by two members");
            o.claimed = true;
            return &o;
        }
        // Reached when no object has the id. fail never returns, so no return statement is needed
        // after it.
        in_.fail(slot.offset, "member " + std::string(name) + " refers to object " + std::to_string(slot.id) +
                                  ", which the file does not hold");
    }

    // Runs after the last record, when all objects are known: gives each string and array to its
    // member, then looks for leftovers and builds the result.
    ReadResult finish() {
        for (std::size_t m = 0; m < kSaveMembers.size(); ++m) {
            if (kLayouts[m].kind == kPrimitive) continue;
            Object* o = resolve(m);  // only the string may be null, and then reads as empty
            std::visit(
                [&](const auto& f) {
                    auto& value = record_.*f.member;
                    using T = std::remove_reference_t<decltype(value)>;
                    if (!o) return;
                    if constexpr (std::is_same_v<T, std::string>) value = std::move(o->text);
                    else if constexpr (std::is_same_v<T, std::vector<float>>) value = std::move(o->floats);
                    else if constexpr (std::is_same_v<T, std::vector<int>>) value = std::move(o->ints);
                    else if constexpr (std::is_same_v<T, std::vector<bool>>) value = std::move(o->bools);
                },
                kSaveMembers[m].field);
        }
        // Has to wait until all members are resolved; before that, an unclaimed object may simply
        // not have had its turn.
        for (const Object& o : objects_)
            if (!o.claimed) in_.fail(o.offset, "object " + std::to_string(o.id) + " belongs to no member");
        ReadResult result;
        // Copied because libraryName_ is a view into the input, which the result may outlive.
        result.libraryName = std::string(libraryName_);
        // The record is filled in here alone, after the last check, so a refused file yields no
        // half-read record.
        result.record.emplace(std::move(record_));
        return result;
    }

    In in_;
    std::int32_t rootId_ = 0;
    std::int32_t libraryId_ = 0;
    std::string_view libraryName_;
    SaveData record_;
    std::array<Slot, kSaveMembers.size()> slots_{};
    // Reserved up front and never grown past, so references to its objects stay valid.
    static constexpr std::size_t kMaxObjects = kObjectMembers;
    std::vector<Object> objects_ = [] {
        std::vector<Object> v;
        v.reserve(kMaxObjects);
        return v;
    }();
};

}  // namespace

// Emits the records in the order that Reader demands: header, library, class description, member
// values, arrays, end marker. The library name goes through validUtf8, since the reader refuses a
// name that is not UTF-8.
std::string writeSaveData(const SaveData& r, std::string_view libraryName) {
    Out out;
    // An estimate to spare regrowth while appending: four bytes for a float or int element, one
    // for a Boolean. If it is too low, the string grows as usual.
    out.bytes.reserve(512 + r.lastSceneName.size() + libraryName.size() + 4 * r.skinsProgress.size() +
                      4 * r.skinsRvProgress.size() + r.elementsForRvOpened.size());
    out.u8(kHeader);
    // The four numbers are the root id, the header id -1 and version 1.0, as header() checks them.
    out.i32(kRootId);
    out.i32(-1);
    out.i32(1);
    out.i32(0);

    out.u8(kLibrary);
    out.i32(kLibraryId);
    out.text(silk::validUtf8(libraryName));

    out.u8(kClassWithMembersAndTypes);
    out.i32(kRootId);
    out.text(kClassName);
    out.i32(static_cast<std::int32_t>(kSaveMembers.size()));
    for (const SaveMember& m : kSaveMembers) out.text(m.name);
    for (const MemberLayout& l : kLayouts) out.u8(l.kind);
    for (const MemberLayout& l : kLayouts)
        if (l.kind != kString) out.u8(l.type);
    out.i32(kLibraryId);

    // The values; the string inline, the arrays as references to the records that follow.
    std::int32_t id = kFirstObjectId;
    // Ids are handed out in member order, starting at kFirstObjectId. The string is complete here,
    // while an array leaves only its id, which the second walk must arrive at again.
    forEachSaveMember([&](const SaveMember&, const auto& f) {
        const auto& value = r.*f.member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_arithmetic_v<T>) {
            out.raw(value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            out.u8(kObjectString);
            out.i32(id++);
            // The reader refuses text that is not UTF-8, so such bytes must never reach the file.
            out.text(silk::validUtf8(value));
        } else {
            out.u8(kMemberReference);
            out.i32(id++);
        }
    });

    // The count starts over, and this walk must number the members exactly as the one above did,
    // or references would name the wrong arrays.
    id = kFirstObjectId;
    std::size_t m = 0;
    forEachSaveMember([&](const SaveMember&, const auto& f) {
        const auto& value = r.*f.member;
        using T = std::remove_cvref_t<decltype(value)>;
        // Advances for primitives too, because it indexes kLayouts, which has an entry for each
        // member.
        const std::size_t member = m++;
        if constexpr (!std::is_arithmetic_v<T>) {
            // The string uses up its id although nothing is written for it here. With the name at
            // 3, the first array gets 4, the same id its reference carries.
            const std::int32_t arrayId = id++;
            if constexpr (!std::is_same_v<T, std::string>) {
                out.u8(kArraySinglePrimitive);
                out.i32(arrayId);
                out.i32(static_cast<std::int32_t>(value.size()));
                out.u8(kLayouts[member].type);
                // Elements of vector<bool> arrive as proxy objects, whose raw bytes are not the
                // value; they are therefore turned into one byte of 0 or 1 each.
                for (auto element : value) {
                    if constexpr (std::is_same_v<T, std::vector<bool>>) out.u8(element ? 1 : 0);
                    else out.raw(element);
                }
            }
        }
    });

    out.u8(kMessageEnd);
    // The explicit move is needed because bytes is a member of a local object, which a plain
    // return would copy.
    return std::move(out.bytes);
}

// Returns either a filled record or an error text. Refusals and failed allocations end here as
// errors rather than reaching the caller as exceptions, and the input has to live only as long as
// the call.
ReadResult readSaveData(std::string_view bytes) {
    try {
        return Reader(bytes).read();
    } catch (const Refused& refused) {
        ReadResult result;
        result.error = refused.why;
        return result;
    } catch (const std::bad_alloc&) {
        ReadResult result;
        result.error = "out of memory while reading";
        return result;
    }
}

}  // namespace nrbf
