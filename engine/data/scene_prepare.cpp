#include "engine/data/scene_prepare.h"

#include <exception>
#include <map>

#include "engine/core/json.h"
#include "engine/data/assets.h"

namespace silk::detail {

namespace {

// Where the immediate loader would look (assets::path), from the folder as it was at the request:
// the worker never reads the loader's own settings.
std::string underAssets(const std::string& dir, const std::string& relative) {
    return !relative.empty() && relative[0] == '/' ? relative : dir + "/" + relative;
}

bool endsWith(const std::string& s, const char* end) {
    const size_t n = std::char_traits<char>::length(end);
    return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// Templates a file may name: every object block's "template", and any other string that reads as a
// template path (template fields of components). A string that only looks like one costs a file
// read that comes to nothing.
void namedTemplates(const Json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "template" && it.value().is_string()) out.insert(it.value().get<std::string>());
            else namedTemplates(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const Json& e : j) namedTemplates(e, out);
    } else if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.rfind("templates/", 0) == 0 && endsWith(s, ".json")) out.insert(s);
    }
}

// Object blocks in a list of blocks and all their children.
size_t countBlocks(const Json& list) {
    size_t n = 0;
    if (!list.is_array()) return n;
    for (const Json& o : list) {
        ++n;
        if (o.is_object())
            if (auto kids = o.find("children"); kids != o.end()) n += countBlocks(*kids);
    }
    return n;
}

struct Parsed {
    Json json;
    std::set<std::string> names;
    size_t objects = 0;
    enum { Unseen, Open, Placed, Dropped } state = Unseen;
};

class Preparer {
public:
    explicit Preparer(const PrepareRequest& r) : r_(r) {}

    void run(PreparedScene& out) {
        std::string text, error;
        if (r_.text) {
            text = *r_.text;
        } else if (!assets::readTextFile(underAssets(r_.assetDir, r_.file), text, error)) {
            out.errors.push_back(r_.file + ": " + error);
            return;
        }
        std::optional<Json> j = parseJsonBounded(text, kJsonMaxDepth, error);
        if (!j) {
            out.errors.push_back(r_.file + ": not valid JSON: " + error);
            return;
        }
        out.json = std::move(*j);
        if (out.json.is_object())
            if (auto objects = out.json.find("objects"); objects != out.json.end()) out.objects = countBlocks(*objects);
        std::set<std::string> names;
        namedTemplates(out.json, names);
        for (const std::string& name : names) read(name);
        for (const std::string& name : names) place(name, out.templates);
        if (!r_.assetKinds.empty()) loadAssets(out);
    }

private:
    // Reads and parses a template and, in turn, those it names.
    void read(const std::string& path) {
        if (files_.count(path) || r_.cached.count(assets::keyIn(r_.assetRoot, path))) return;
        Parsed& p = files_[path];
        std::string text, error;
        std::optional<Json> j;
        if (assets::readTextFile(underAssets(r_.assetDir, path), text, error)) j = parseJsonBounded(text, kJsonMaxDepth, error);
        if (!j || !j->is_object() || !j->contains("root")) {
            p.state = Parsed::Dropped;
            return;
        }
        p.json = std::move(*j);
        p.objects = countBlocks(Json::array({p.json["root"]}));
        namedTemplates(p.json, p.names);
        for (const std::string& name : p.names) read(name);
    }

    // Puts a template after those it names; a cycle drops the templates on it.
    bool place(const std::string& path, std::vector<PreparedTemplate>& order) {
        auto it = files_.find(path);
        if (it == files_.end()) return true;  // cached already
        Parsed& p = it->second;
        if (p.state == Parsed::Placed) return true;
        if (p.state == Parsed::Dropped) return false;
        if (p.state == Parsed::Open) {
            p.state = Parsed::Dropped;
            return false;
        }
        p.state = Parsed::Open;
        bool ok = true;
        for (const std::string& name : p.names) ok = place(name, order) && ok;
        if (!ok || p.state == Parsed::Dropped) {
            // One of its own is broken or leads back to it: left for the main thread to report.
            p.state = Parsed::Dropped;
            return false;
        }
        p.state = Parsed::Placed;
        order.push_back({path, assets::keyIn(r_.assetRoot, path), std::move(p.json), p.objects});
        return true;
    }

    // Every string of the files to build that names an asset of a kind that loads anywhere.
    void loadAssets(PreparedScene& out) {
        std::map<std::string, const AssetKindAhead*> paths;
        auto collect = [&](const Json& j, auto& self) -> void {
            if (j.is_object() || j.is_array()) {
                for (const Json& e : j) self(e, self);
            } else if (j.is_string()) {
                const std::string& s = j.get_ref<const std::string&>();
                for (const AssetKindAhead& kind : r_.assetKinds)
                    if (s.rfind(kind.folder, 0) == 0) {
                        paths.emplace(s, &kind);
                        break;
                    }
            }
        };
        collect(out.json, collect);
        for (const PreparedTemplate& t : out.templates) collect(t.json, collect);
        for (const auto& [path, kind] : paths) {
            // The key is the file's absolute path.
            std::string key = assets::keyIn(r_.assetRoot, path);
            if (r_.loadedAssets.count(key)) continue;
            std::string error;
            if (std::shared_ptr<void> asset = kind->loadFile(path, key, error))
                out.assets.push_back({kind->kind, std::move(key), std::move(asset)});
        }
    }

    const PrepareRequest& r_;
    std::map<std::string, Parsed> files_;
};

}  // namespace

PreparedScene prepareScene(const PrepareRequest& request) {
    PreparedScene out;
    try {
        Preparer(request).run(out);
    } catch (const std::exception& e) {
        out = {};
        out.errors.push_back(request.file + ": " + jsonErrorText(e));
    }
    return out;
}

}  // namespace silk::detail
