#pragma once
// Reading JSON that comes from outside the program's control: files in the data folder, answers from
// the network, asset files a person edits by hand.
//
// Such a text decides how deeply its values nest. The library builds any depth without trouble, but
// copying, comparing, writing or freeing a tree walks it one call per level, so a file nested some
// ten thousand levels deep overflows the stack later, far from the read (at the next write of the
// settings, say). The depth is therefore checked while the text is read, and a deeper document is
// refused before a deep tree exists.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace silk {

// Deep enough for every file written by hand or by the game (scenes nest about 15 levels), shallow
// enough that any walk of the tree is safe.
inline constexpr int kJsonMaxDepth = 128;

// One JSON value from text, with no value nested in more than maxDepth arrays and objects (a lone
// number or string is depth 0, `[]` depth 1). Never throws: on refusal, nullopt with the reason in
// error, for a log line: the parser's place and what it found ("parse error at line 3, column 30:
// syntax error while parsing array - unexpected string literal; expected ']'"), or the depth.
std::optional<nlohmann::json> parseJsonBounded(std::string_view text, int maxDepth, std::string& error);

}  // namespace silk
