#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace silk {

class World;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    World* world() const { return world_; }
    bool isLoaded() const { return world_ != nullptr; }
    // The scene that holds objects marked to survive scene loads.
    bool isPersistent() const { return persistent_; }
    // Which load of a scene this is: counted over the whole process, new each time a scene is added to
    // a world, so a scene loaded later at the address of an unloaded one is still told apart. 0 before.
    uint64_t loadSerial() const { return loadSerial_; }

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // An object by path "Root/Child/Name", or null.
    GameObject* find(std::string_view path) const;

    // Builds an object tree outside any world (scene files and templates use this before the scene is
    // attached); in a running world use World::createObject.
    GameObject* addRoot(std::unique_ptr<GameObject> object);

private:
    friend class World;
    std::string name_;
    World* world_ = nullptr;
    bool persistent_ = false;
    uint64_t loadSerial_ = 0;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace silk
