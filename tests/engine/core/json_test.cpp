// The depth-bounded JSON reader: the same documents as the library's own parser up to the bound, a
// refusal (never a crash, never a deep tree) beyond it, and the parser's reason for broken text.
#include "engine/core/json.h"

#include <gtest/gtest.h>

#include <string>

namespace silk {
namespace {

std::string nested(int depth, char open, char close, const std::string& inner = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open == '{' ? "{\"a\":" : std::string(1, open);
    text += open == '{' ? (inner.empty() ? "1" : inner) : inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(ParseJsonBounded, BuildsTheSameTreeAsTheLibraryParser) {
    for (const char* text : {R"({"a": [1, -2, 3.5, "x\u00e9", true, false, null], "b": {"c": {}}, "d": []})",
                             "17", "\"text\"", "[[], [[]], {\"k\": [{}]}]", R"({"a": 1, "a": 2})"}) {
        SCOPED_TRACE(text);
        std::string error;
        std::optional<nlohmann::json> got = parseJsonBounded(text, 8, error);
        ASSERT_TRUE(got) << error;
        EXPECT_EQ(*got, nlohmann::json::parse(text));
        EXPECT_EQ(got->dump(), nlohmann::json::parse(text).dump());
    }
}

struct DepthCase {
    std::string text;
    int maxDepth;
    bool accepted;
};

TEST(ParseJsonBounded, RefusesAnythingNestedDeeperThanTheBound) {
    const DepthCase cases[] = {
        {nested(4, '[', ']'), 4, true},
        {nested(5, '[', ']'), 4, false},
        {nested(4, '{', '}'), 4, true},
        {nested(5, '{', '}'), 4, false},
        {"[1, [2, [3]], {\"a\": {\"b\": [4]}}]", 3, false},
        {"[1, [2, [3]], {\"a\": {\"b\": 4}}]", 3, true},
        {"5", 0, true},
        {"[]", 0, false},
        // Far beyond any stack: refused while reading, so nothing deep is ever built, walked or freed.
        {nested(60000, '[', ']'), 128, false},
        {nested(60000, '{', '}'), 128, false},
        {"{\"settings\": " + nested(60000, '[', ']') + "}", 128, false},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40) + " (bound " + std::to_string(c.maxDepth) + ")");
        std::string error;
        std::optional<nlohmann::json> got = parseJsonBounded(c.text, c.maxDepth, error);
        EXPECT_EQ(got.has_value(), c.accepted);
        if (!c.accepted) EXPECT_EQ(error, "nested deeper than " + std::to_string(c.maxDepth) + " levels");
        else EXPECT_EQ(error, "");
    }
}

TEST(ParseJsonBounded, BrokenTextGivesTheParsersReasonAndPlace) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{\n  \"gravity\": [0, -9.81, 0],\n  \"layers\": [\"Default\" \"Water\"]\n}", "line 3, column 30: syntax error while parsing array"},
        {"{\"a\": 1,", "unexpected end of input"},
        {"", "line 1, column 1: syntax error while parsing value - unexpected end of input"},
        {"{\"a\": 1} x", "line 1, column 10"},
        {"[1e999]", "at byte 6: number overflow parsing '1e999'"},
        {"{\"length\": -1e400}", "at byte 17: number overflow parsing '-1e400'"},
        {"{\"a\": \"\xC3(\"}", "ill-formed UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parseJsonBounded(c.text, 16, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The library's own tag is noise in a log line meant for people.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
}

// The length decides the tree's memory, so a text longer than the bound is refused before it is read.
TEST(ParseJsonBounded, RefusesTextLongerThanTheBound) {
    const std::string longest = "\"" + std::string(kJsonMaxBytes - 2, 'a') + "\"";
    std::string error;
    EXPECT_TRUE(parseJsonBounded(longest, kJsonMaxDepth, error)) << error;
    EXPECT_FALSE(parseJsonBounded(longest + " ", kJsonMaxDepth, error));
    EXPECT_EQ(error, "longer than " + std::to_string(kJsonMaxBytes) + " bytes");
}

}  // namespace
}  // namespace silk
