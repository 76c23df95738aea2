#pragma once
// Reads the members of a sound or music file, collecting every problem with its place rather than
// stopping at the first, so one look at the log fixes a file. Keys starting with "//" are comments.

#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

namespace silk::audio {

class FieldReader {
public:
    explicit FieldReader(std::string& error) : error_(error) {}

    void fail(const std::string& where, const std::string& message);
    bool ok() const { return failures_ == 0; }

    // False (with a problem) when `j` is not an object.
    bool object(const nlohmann::json& j, const std::string& where);
    void onlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, const std::string& where);
    // The member `key` within [min, max], or `fallback` when it is absent.
    float number(const nlohmann::json& j, const char* key, float fallback, float min, float max, const std::string& where);
    int integer(const nlohmann::json& j, const char* key, int fallback, int min, int max, const std::string& where);
    std::string text(const nlohmann::json& j, const char* key, const std::string& fallback, const std::string& where);

private:
    std::string& error_;
    int failures_ = 0;
};

// "where.key", or "key" at the top.
std::string member(const std::string& where, const std::string& key);

}  // namespace silk::audio
