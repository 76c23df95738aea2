#pragma once
// The assets library: where the game's data lives and everything loaded from it for the run.
//
// The folder is assets/ of the source tree unless SILK_ASSET_DIR or --assets says otherwise; the
// pictures made at build time (the SVG icons rasterised) live in a second folder, the build tree's
// generated/assets unless SILK_GENERATED_ASSET_DIR says otherwise.
//
// Whatever is loaded from the folders is kept here and nowhere else: template prototypes, the assets
// of every kind (asset.h), and the engine's other reads of whole files (rigs, the animation library,
// the physics settings). An entry is kept under its file's absolute, normalised path, so the same
// relative path in two folders never shares one, and changing either folder empties every cache: the
// next load reads the new folder. One library for the process, used on the main thread only.

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace silk {
class GameObject;
}

namespace silk::assets {

class Library {
public:
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const std::string& directory() const { return dir_; }
    void setDirectory(std::string dir);
    const std::string& generatedDirectory() const { return generatedDir_; }
    void setGeneratedDirectory(std::string dir);
    // The asset folder as an absolute, normalised path, taken when it was set.
    const std::string& root() const { return root_; }
    // What an entry for `path` (relative to the asset folder, or absolute) is kept under.
    std::string key(const std::string& path) const;

    // Loaded things of one type, by key. `keep` keeps the first one given for a key and returns the
    // one kept. (The type's const is not part of the kind: `T` and `const T` share entries.)
    template <class T> std::shared_ptr<T> find(const std::string& key) const;
    template <class T> std::shared_ptr<T> keep(const std::string& key, std::shared_ptr<T> value);
    template <class T> void drop(const std::string& key);
    template <class T> std::vector<std::string> keys() const;

    // Template prototypes, by path (relative or absolute) as `key` turns it.
    GameObject* findTemplate(const std::string& path) const;
    // Keeps a prototype unless one is kept for the path by then; either way the kept one.
    GameObject* keepTemplate(const std::string& path, std::unique_ptr<GameObject> root);
    std::vector<std::string> templateKeys() const;
    // The keys of the templates being read right now, outermost first: one met again inside itself
    // contains itself.
    std::vector<std::string>& templatesInProgress() { return reading_; }

    // Empties every cache; a change of folder does it by itself. Prototypes are retired, not
    // destroyed: objects of a world still running may hold their templates (TemplateRef), and they
    // were kept for the whole run before.
    void flush();

private:
    using Entries = std::map<std::string, std::shared_ptr<const void>>;
    const Entries* entries(std::type_index kind) const;

    std::string dir_, root_, generatedDir_;
    std::map<std::type_index, Entries> kinds_;
    std::map<std::string, std::unique_ptr<GameObject>> templates_;
    std::vector<std::unique_ptr<GameObject>> retired_;
    std::vector<std::string> reading_;
};

// The process's library. Never torn down: prototypes are objects, and the order in which statics of
// different files die is not ours to choose.
Library& library();

// What `Library::key` gives for `path` under the absolute folder `root`; any thread may call it (a
// worker given the root keys its files as the main thread would).
std::string keyIn(const std::string& root, const std::string& path);

// The library's folders, for the many callers that only need them.
const std::string& directory();
void setDirectory(std::string dir);
const std::string& generatedDirectory();
void setGeneratedDirectory(std::string dir);
// A path under the asset directory ("scenes/Lobby.json" -> "/.../assets/scenes/Lobby.json").
std::string path(const std::string& relative);
// The file a relative picture path names: the asset folder first, then the generated pictures; empty
// when neither has it.
std::string findFile(const std::string& relative);
// Reads a text file under the assets; false with `error` when it cannot.
bool readText(const std::string& relative, std::string& out, std::string& error);
// The same for a file at a full path, on any thread (a worker reading ahead, the animation library's
// folder). A file longer than any JSON reader takes (kJsonMaxBytes, engine/core/json.h) is refused
// before it is read: a stray huge file in the folder must not decide how much memory a load takes.
bool readTextFile(const std::string& file, std::string& out, std::string& error);

template <class T> std::shared_ptr<T> Library::find(const std::string& key) const {
    const Entries* e = entries(typeid(T));
    if (!e) return nullptr;
    auto it = e->find(key);
    if (it == e->end()) return nullptr;
    return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(it->second));
}

template <class T> std::shared_ptr<T> Library::keep(const std::string& key, std::shared_ptr<T> value) {
    auto [it, added] = kinds_[typeid(T)].emplace(key, std::move(value));
    return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(it->second));
}

template <class T> void Library::drop(const std::string& key) {
    if (auto it = kinds_.find(typeid(T)); it != kinds_.end()) it->second.erase(key);
}

template <class T> std::vector<std::string> Library::keys() const {
    std::vector<std::string> out;
    if (const Entries* e = entries(typeid(T)))
        for (const auto& entry : *e) out.push_back(entry.first);
    return out;
}

}  // namespace silk::assets
