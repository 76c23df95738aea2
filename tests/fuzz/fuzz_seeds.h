#pragma once
// What every fuzz target shares: a quiet engine log (a fuzzer makes an error line for nearly every
// input), a check that stops the run with a message, and the seed inputs.
//
// Each target writes its own seeds when run as `fuzz-NAME -silk_seeds=DIR` and exits: real files of
// its kind (saves written by .NET and by us, the shipped scenes and templates, ...), so a run starts
// from inputs that get deep into the reader instead of from nothing.

#include <string>
#include <string_view>

namespace fuzz {

// From LLVMFuzzerInitialize: quiets the log; with -silk_seeds=DIR among the arguments, calls
// write(DIR) and exits.
void start(int argc, char** argv, void (*write)(const std::string& dir));

// Stops the run as a finding (libFuzzer keeps the input) when ok is false.
void require(bool ok, std::string_view what);

void writeFile(const std::string& dir, const std::string& name, std::string_view bytes);
// Copies every file ending in ext under from (and its subfolders) into dir, names flattened.
void copyTree(const std::string& from, const std::string& dir, std::string_view ext);
std::string readFile(const std::string& path);

// A folder of its own for targets that need files (tmpfs where there is one, so syncs cost nothing).
const std::string& scratchFolder();

}  // namespace fuzz
