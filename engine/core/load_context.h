#pragma once
// What a field codec needs while reading a scene or template file, and while writing a dump or copying
// an object tree. The data loader supplies the real implementations.

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"

namespace silk {

class GameObject;
class TypeInfo;
using Json = nlohmann::json;

class LoadContext {
public:
    virtual ~LoadContext() = default;

    // Where the reader is, for error messages: "file: object path: field: message".
    std::string file;
    std::string objectPath;
    std::string field;

    // Reports a problem at the current position; the load fails but reading goes on so every problem
    // of a file is reported at once.
    virtual void error(const std::string& message) = 0;
    // Runs `fn` once every object of the file exists (for references); the position is restored.
    virtual void defer(std::function<void(LoadContext&)> fn) = 0;
    // The object a reference value names; with `componentType`, that object's component of the type.
    // Null with `why` filled when it does not resolve.
    virtual Object* resolve(const Json& value, const TypeInfo* componentType, std::string& why) = 0;
    // A template file's prototype (cached), or null with `why`.
    virtual GameObject* loadTemplate(const std::string& path, std::string& why) = 0;
};

class DumpContext {
public:
    virtual ~DumpContext() = default;
    // The hierarchy path of a live object ("Root/Child"), or an empty string for null.
    virtual std::string pathOf(ObjectId id) const = 0;
};

// Old ids to new ids when a subtree is copied; ids outside the copy stay as they are.
class Remap {
public:
    virtual ~Remap() = default;
    virtual ObjectId map(ObjectId id) const = 0;
};

}  // namespace silk
