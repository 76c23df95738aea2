#pragma once
// Reading a small asset file (material, mesh) with the same field readers scene files use, collecting
// every problem as "file: key: message".

#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/load_context.h"

namespace silk {

class AssetFileContext final : public LoadContext {
public:
    explicit AssetFileContext(const std::string& fileName) { file = fileName; }

    std::vector<std::string> errors;

    void error(const std::string& message) override {
        errors.push_back(file + ": " + (field.empty() ? "" : field + ": ") + message);
    }
    void defer(std::function<void(LoadContext&)> fn) override { fn(*this); }
    Object* resolve(const Json&, const TypeInfo*, std::string& why) override {
        why = "asset files cannot refer to scene objects";
        return nullptr;
    }
    GameObject* loadTemplate(const std::string&, std::string& why) override {
        why = "asset files cannot refer to templates";
        return nullptr;
    }
    std::string summary() const {
        std::string out;
        for (const std::string& e : errors) out += (out.empty() ? "" : "; ") + e;
        return out;
    }
};

// The file's text as a JSON object, through the bounded reader; else nullopt with "file: not a JSON
// object", and the reader's reason when the text is no JSON at all.
inline std::optional<Json> parseAssetObject(const std::string& text, const std::string& file, std::string& error) {
    std::string why;
    std::optional<Json> parsed = parseJsonBounded(text, kJsonMaxDepth, why);
    if (parsed && parsed->is_object()) return parsed;
    error = file + ": not a JSON object" + (parsed ? "" : ": " + why);
    return std::nullopt;
}

}  // namespace silk
