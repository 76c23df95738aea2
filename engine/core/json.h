#pragma once
// Reading JSON that comes from outside the program's control: files in the data folder, answers from
// the network, asset files a person edits by hand.
//
// Such a text decides how deeply its values nest. The library builds any depth without trouble, but
// copying, comparing, writing or freeing a tree walks it one call per level, so a file nested some
// ten thousand levels deep overflows the stack later, far from the read (at the next write of the
// settings, say). The depth is therefore checked while the text is read, and a deeper document is
// refused before a deep tree exists. Its length decides how much memory the tree takes, so that is
// bounded too.
//
// Every reader of such text (scenes and templates, animation files, materials, meshes, sounds, the
// physics and game settings, the remote configuration, saves written as JSON) parses through here, so
// no text can make a reader throw: a number out of range, broken syntax or bytes that are no UTF-8 all
// come back as a reason for the file's error line.

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace silk {

// Deep enough for every file written by hand or by the game (scenes nest about 15 levels), shallow
// enough that any walk of the tree is safe.
inline constexpr int kJsonMaxDepth = 128;
// Far above any file the game ships or writes (the largest template is about 100 KB), far below what
// would strain a phone's memory once built into a tree.
inline constexpr std::size_t kJsonMaxBytes = 16u << 20;

// One JSON value from text of at most kJsonMaxBytes, with no value nested in more than maxDepth arrays
// and objects (a lone number or string is depth 0, `[]` depth 1). Never throws: on refusal, nullopt
// with the reason in error, for a log line: the parser's place and what it found ("parse error at line
// 3, column 30: syntax error while parsing array - unexpected string literal; expected ']'", "at byte
// 12: number overflow parsing '1e400'"), the depth or the length.
std::optional<nlohmann::json> parseJsonBounded(std::string_view text, int maxDepth, std::string& error);

// What went wrong, for a log line: the message of an exception, without the JSON library's tag
// ("[json.exception.type_error.302] ") that means nothing to the person fixing the file. Readers that
// walk a parsed tree turn any library exception that slips past their checks into this, so a slip
// costs the file, never the game.
std::string jsonErrorText(const std::exception& e);

}  // namespace silk
