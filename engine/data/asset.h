#pragma once
// References from data to shared assets (materials, meshes, clips, sprites...): a path in the file, a
// shared object at run time. Each asset kind registers one loader; what it loads is kept in the assets
// library (assets.h) under the file's absolute path, until the asset folder changes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/data/assets.h"

namespace silk {

template <class T> struct AssetLoader {
    // Set by the module that owns the kind. Returns null and fills `error` on failure.
    static inline std::function<std::shared_ptr<T>(const std::string& path, std::string& error)> load;
    static inline const char* kind = "asset";

    // The kept asset for `path`, or a fresh load kept from now on (main thread only).
    static std::shared_ptr<T> get(const std::string& path, std::string& error) {
        assets::Library& library = assets::library();
        const std::string key = library.key(path);
        if (std::shared_ptr<T> kept = library.find<T>(key)) return kept;
        if (!load) {
            error = std::string("no loader for ") + kind + " assets";
            return nullptr;
        }
        std::shared_ptr<T> a = load(path, error);
        if (a) library.keep<T>(key, a);
        return a;
    }
};

// Kinds whose load depends on the file alone (no cache, no setting, nothing shared) may be loaded
// ahead on a worker while a scene loads in the background: the worker loads every path under the
// kind's folder that the scene's files name and that is not loaded yet, and the main thread keeps what
// came back before it builds objects. A file that fails is left to the usual load, which reports it.
class AssetPrefetch {
public:
    struct Kind {
        std::string folder;  // "sounds/": the paths that start with it
        // The asset at `path`, read from `file` (its full path); may run on any thread.
        std::function<std::shared_ptr<void>(const std::string& path, const std::string& file, std::string& error)> loadFile;
        // The library's keys of the assets of the kind loaded so far, and keeping one under its key.
        std::function<std::vector<std::string>()> loadedKeys;
        std::function<void(const std::string& key, std::shared_ptr<void> asset)> keep;
    };

    // Registered once per kind, at start-up.
    template <class T>
    static void add(std::string folder,
                    std::function<std::shared_ptr<T>(const std::string& path, const std::string& file, std::string& error)> loadFile) {
        for (const Kind& k : kinds())
            if (k.folder == folder) return;
        Kind k;
        k.folder = std::move(folder);
        k.loadFile = [loadFile](const std::string& path, const std::string& file, std::string& error) -> std::shared_ptr<void> {
            return loadFile(path, file, error);
        };
        k.loadedKeys = [] { return assets::library().keys<T>(); };
        k.keep = [](const std::string& key, std::shared_ptr<void> asset) {
            assets::library().keep<T>(key, std::static_pointer_cast<T>(std::move(asset)));
        };
        kinds().push_back(std::move(k));
    }

    static std::vector<Kind>& kinds() {
        static std::vector<Kind> k;
        return k;
    }
};

template <class T> class Asset {
public:
    Asset() = default;
    Asset(std::string path, std::shared_ptr<T> value) : path_(std::move(path)), value_(std::move(value)) {}

    const std::string& path() const { return path_; }
    T* get() const { return value_.get(); }
    const std::shared_ptr<T>& shared() const { return value_; }
    T* operator->() const { return value_.get(); }
    explicit operator bool() const { return static_cast<bool>(value_); }

    static Asset load(const std::string& path, std::string& error) {
        return Asset(path, AssetLoader<T>::get(path, error));
    }

private:
    std::string path_;
    std::shared_ptr<T> value_;
};

template <class T> struct Codec<Asset<T>> {
    static const char* name() { return AssetLoader<T>::kind; }
    static void read(const Json& j, Asset<T>& a, LoadContext& ctx) {
        if (j.is_null()) {
            a = {};
            return;
        }
        if (!j.is_string()) {
            ctx.error(std::string("expected a path to a ") + AssetLoader<T>::kind + ", got " + j.dump());
            return;
        }
        std::string error;
        a = Asset<T>::load(j.get<std::string>(), error);
        if (!a) ctx.error(std::string("cannot load ") + AssetLoader<T>::kind + " \"" + j.get<std::string>() + "\": " + error);
    }
    static Json write(const Asset<T>& a, const DumpContext&) { return a.path().empty() ? Json(nullptr) : Json(a.path()); }
    static void copy(const Asset<T>& a, Asset<T>& b, const Remap&) { b = a; }
};

// A template file (a prototype tree outside the world) to copy into the world with World::instantiate.
struct TemplateRef {
    std::string path;
    GameObject* prototype = nullptr;
    explicit operator bool() const { return prototype != nullptr; }
};

template <> struct Codec<TemplateRef> {
    static const char* name() { return "template"; }
    static void read(const Json& j, TemplateRef& t, LoadContext& ctx) {
        t = {};
        if (j.is_null()) return;
        if (!j.is_string()) {
            ctx.error("expected a template path, got " + j.dump());
            return;
        }
        std::string why;
        t.path = j.get<std::string>();
        t.prototype = ctx.loadTemplate(t.path, why);
        if (!t.prototype) ctx.error("cannot load template \"" + t.path + "\": " + why);
    }
    static Json write(const TemplateRef& t, const DumpContext&) { return t.path.empty() ? Json(nullptr) : Json(t.path); }
    static void copy(const TemplateRef& a, TemplateRef& b, const Remap&) { b = a; }
};

}  // namespace silk
