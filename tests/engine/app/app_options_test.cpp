// The command line's numbers: the built-in player's level count and the monkey's seed and event count
// are whole numbers in range, refused with the option's name otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app.h"

namespace silk {
namespace {

// Builds an argv as main would receive it. The program name goes in before any pointer is taken,
// because a later insertion could move the strings and leave argv dangling. The pointers refer to
// the local copy of args and last only for this call.
bool parse(std::vector<std::string> args, AppOptions& out, std::string& error) {
    args.insert(args.begin(), "silkstrike");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parseAppOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(AppOptions, LevelsAndTheMonkeyTakeWholeNumbers) {
    AppOptions o;
    std::string error;
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, which a signed or floating-point
    // conversion could not carry exactly.
    ASSERT_TRUE(parse({"--autoplay", "--levels", "1000", "--monkey", "18446744073709551615", "--monkey-events", "5"}, o, error)) << error;
    EXPECT_EQ(o.levels, 1000);
    EXPECT_TRUE(o.monkey);
    EXPECT_EQ(o.monkeySeed, 18446744073709551615ull);
    EXPECT_EQ(o.monkeyEvents, 5);

    AppOptions defaults;
    ASSERT_TRUE(parse({"--headless"}, defaults, error));
    EXPECT_EQ(defaults.levels, 1);
    EXPECT_FALSE(defaults.monkey);
}

TEST(AppOptions, NumbersOutOfRangeAreRefusedWithTheOption) {
    // Covers values below the minimum, trailing letters, exponent form, minus signs, empty text
    // and overflow; the refused seed is 2^64, one past the largest accepted above.
    const std::vector<std::vector<std::string>> bad = {
        {"--levels", "0"},        {"--levels", "-3"},         {"--levels", "2x"},
        {"--levels", "1e3"},      {"--monkey", "-1"},         {"--monkey", "18446744073709551616"},
        {"--monkey-events", ""},  {"--monkey-events", "-1"},  {"--frames", "99999999999999999999"},
    };
    for (const auto& args : bad) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << args[0] << " " << args[1];
        EXPECT_NE(error.find(args[0] + " takes a whole number"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace silk
