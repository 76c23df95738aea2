#include "engine/core/json.h"

#include <vector>

namespace silk {

namespace {

using Json = nlohmann::json;

// Builds the tree from the parser's events, as the library's own builder does, but counts the open
// arrays and objects and stops the parse at the first one past the bound.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
public:
    BoundedBuilder(Json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() override { return put(nullptr) != nullptr; }
    bool boolean(bool v) override { return put(v) != nullptr; }
    bool number_integer(number_integer_t v) override { return put(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) override { return put(v) != nullptr; }
    bool number_float(number_float_t v, const string_t&) override { return put(v) != nullptr; }
    bool string(string_t& v) override { return put(std::move(v)) != nullptr; }
    bool binary(binary_t& v) override { return put(Json::binary(std::move(v))) != nullptr; }

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) override {
        std::string what = jsonErrorText(e);
        // Syntax errors name their line and column; the others (a number too large) get the byte.
        if (what.find(" at line ") == std::string::npos) what = "at byte " + std::to_string(position) + ": " + what;
        error = std::move(what);
        return false;
    }

    std::string error;

private:
    // Puts a value where the parse stands (the root, the end of an array, or under the last key) and
    // returns where it went. Only the innermost open container grows, so the pointers to the ones
    // around it stay valid.
    Json* put(Json v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& into = *open_.back();
        if (into.is_array()) {
            into.push_back(std::move(v));
            return &into.back();
        }
        Json& slot = into[key_];
        slot = std::move(v);
        return &slot;
    }
    bool open(Json container) {
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            error = "nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        open_.push_back(put(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    int maxDepth_;
    std::vector<Json*> open_;
    std::string key_;
};

}  // namespace

std::string jsonErrorText(const std::exception& e) {
    std::string what = e.what();
    if (std::size_t tag = what.find("] "); what.starts_with("[json.exception.") && tag != std::string::npos)
        what.erase(0, tag + 2);
    return what;
}

std::optional<Json> parseJsonBounded(std::string_view text, int maxDepth, std::string& error) {
    if (text.size() > kJsonMaxBytes) {
        error = "longer than " + std::to_string(kJsonMaxBytes) + " bytes";
        return std::nullopt;
    }
    Json root;
    BoundedBuilder builder(root, maxDepth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/false);
    } catch (const std::exception& e) {
        // The parser reports through parse_error; only running out of memory is left to get here.
        builder.error = jsonErrorText(e);
    } catch (...) {
        builder.error = "the parser failed";
    }
    if (!ok) {
        error = builder.error.empty() ? "not valid JSON" : builder.error;
        return std::nullopt;
    }
    error.clear();
    return root;
}

}  // namespace silk
