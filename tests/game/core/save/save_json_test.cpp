// The save record as JSON (savetool's dump and write): exact float round trips and strict reading.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include "game/core/save/dotnet_time.h"
#include "game/core/save/nrbf.h"

#include "game/core/save/save_json.h"
#include "tests/game/core/save/save_test_bytes.h"

namespace {

using savetest::expectSameRecord;

// Dumps a save record to JSON, reads it back and compares the bits, then gives the reader altered
// texts that it must refuse with a stated reason. One record supplies the hard values: quotes, a
// newline and non-ASCII text, negative zero, a NaN with its own bit pattern, infinity, the
// smallest denormal and the largest float. Its dump is also the valid base that the refusal cases
// change one member at a time. Float text is tested on its own too, through the two roundings a
// JSON reader applies.
SaveData awkwardRecord() {
    return SaveData(-5, "Lobby \"quoted\" \\ 第三关\n", 2, 0,
                    {10.0f, -0.0f, std::bit_cast<float>(0x7FA00001u), std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(), 0.1f, 16777216.0f},
                    {std::numeric_limits<int>::min(), 0}, 3, {false, true}, 1.0f / 3.0f, 9,
                    static_cast<std::int64_t>(0x8DC5A1234567890Full));
}

TEST(SaveJson, DumpReadsBackToTheSameBits) {
    const SaveData record = awkwardRecord();
    const std::string text = saveDataToJson(record);
    std::string error;
    auto back = saveDataFromJson(text, &error);
    ASSERT_TRUE(back) << error << "\n" << text;
    expectSameRecord(*back, record);
    // The binary forms are compared as well, so a float must agree in its bits and not merely
    // compare equal, as -0.0 and 0.0 do.
    EXPECT_EQ(nrbf::writeSaveData(*back), nrbf::writeSaveData(record));
}

TEST(SaveJson, DumpIsOneObjectWithTheMemberNamesInOrder) {
    const std::string text = saveDataToJson(awkwardRecord());
    // An ordered parse keeps the keys as they stand in the text; plain nlohmann::json sorts them,
    // and the order check below would say nothing about the dump.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"moneyCount", "lastSceneName", "levelNumber", "gameFinishedCounter",
                                              "skinsProgress", "skinsRvProgress", "lastSkinNumber",
                                              "elementsForRvOpened", "enemiesDopSpeed", "keysForChestsCount",
                                              "firstLaunchDate", "firstLaunchDateText"}));
    // The raw date has its top bit set, so as a signed 64-bit integer it is negative. It has to
    // stay an integer, since a double holds just 53 bits of precision.
    EXPECT_EQ(j["firstLaunchDate"].get<std::int64_t>(), static_cast<std::int64_t>(0x8DC5A1234567890Full));
    EXPECT_EQ(j["firstLaunchDateText"], dotnet::dateTimeText(static_cast<std::int64_t>(0x8DC5A1234567890Full)));
    // JSON has no NaN, so the bits are dumped as a string; a plain "NaN" would lose the payload
    // 0x200001.
    EXPECT_EQ(j["skinsProgress"][2], "0x7FA00001");
}

TEST(SaveJson, AStrayByteInTheSceneNameIsDumpedAsTheFileWouldHoldIt) {
    SaveData record = awkwardRecord();
    record.lastSceneName = "Level\xFF";
    std::string error;
    auto back = saveDataFromJson(saveDataToJson(record), &error);
    ASSERT_TRUE(back) << error;
    // The one bad byte comes back as the three bytes of U+FFFD, so this record differs from the
    // one that was dumped.
    EXPECT_EQ(back->lastSceneName, "Level\xEF\xBF\xBD");
}

TEST(SaveJson, FloatTextIsShortAndReadsBackExactly) {
    EXPECT_EQ(floatJsonText(0.1f), "0.1");
    EXPECT_EQ(floatJsonText(10.0f), "10.0");
    // Without the fraction a reader could take -0 as an integer and drop the sign.
    EXPECT_EQ(floatJsonText(-0.0f), "-0.0");
    EXPECT_EQ(floatJsonText(std::numeric_limits<float>::quiet_NaN()), "\"0x7FC00000\"");
    // What a JSON reader does with a number: the nearest double, then the nearest float. For this
    // float the shortest text would round twice to its neighbour.
    const float twice = std::bit_cast<float>(0x15AE43FDu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(std::strtod(floatJsonText(twice).c_str(), nullptr))),
              0x15AE43FDu)
        << floatJsonText(twice);
    // The seed is fixed, so a failure repeats with the same numbers. Raw 32-bit patterns reach
    // denormals and extreme exponents that a uniform range of values would hardly touch.
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // NaN and infinity are dumped as quoted bits, which strtod does not read as a number.
        if (!std::isfinite(f)) continue;
        const std::string text = floatJsonText(f);
        const float back = static_cast<float>(std::strtod(text.c_str(), nullptr));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << text;
    }
}

TEST(SaveJson, RefusesAnythingButTheRecordShape) {
    const nlohmann::json valid = nlohmann::json::parse(saveDataToJson(awkwardRecord()));
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        const char* reason;
    };
    // Each change breaks one rule of a valid record. The numbers sit just outside their limits
    // where that matters: 2147483648 is 2^31, one more than an int holds, and 1e39 is a fine
    // double but beyond the largest float, about 3.4e38.
    const std::vector<Case> cases = {
        {"missing member", [](nlohmann::json& j) { j.erase("levelNumber"); }, "missing \"levelNumber\""},
        {"unknown key", [](nlohmann::json& j) { j["coins"] = 3; }, "unknown key \"coins\""},
        {"integer as float", [](nlohmann::json& j) { j["moneyCount"] = 1.5; }, "moneyCount must be an integer"},
        {"integer past 32 bits", [](nlohmann::json& j) { j["keysForChestsCount"] = 2147483648LL; },
         "keysForChestsCount is out of the 32-bit range"},
        {"float past the float range", [](nlohmann::json& j) { j["enemiesDopSpeed"] = 1e39; }, "out of the float range"},
        {"float bits malformed", [](nlohmann::json& j) { j["skinsProgress"][0] = "0x7FC0"; }, "skinsProgress[0] must be"},
        {"array element of the wrong type", [](nlohmann::json& j) { j["skinsRvProgress"][1] = "1"; },
         "skinsRvProgress[1] must be an integer"},
        {"flag as number", [](nlohmann::json& j) { j["elementsForRvOpened"][0] = 1; },
         "elementsForRvOpened[0] must be true or false"},
        {"array as object", [](nlohmann::json& j) { j["skinsProgress"] = nlohmann::json::object(); },
         "skinsProgress must be an array"},
        {"scene name as number", [](nlohmann::json& j) { j["lastSceneName"] = 3; }, "lastSceneName must be a string"},
        {"date past year 9999", [](nlohmann::json& j) { j["firstLaunchDate"] = dotnet::kMaxTicks + 1; },
         "past the last valid"},
        {"date as text only", [](nlohmann::json& j) { j.erase("firstLaunchDate"); }, "missing \"firstLaunchDate\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json j = valid;
        c.change(j);
        std::string error;
        EXPECT_FALSE(saveDataFromJson(j.dump(), &error));
        // Matching the reason shows that the intended check refused the text and not some other
        // one.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(saveDataFromJson("[1, 2]", &error));
    EXPECT_EQ(error, "not a JSON object");
    // The text is 15 characters long, so the parser meets the end of input at column 16.
    EXPECT_FALSE(saveDataFromJson("{\"moneyCount\": ", &error));
    EXPECT_EQ(error, "not valid JSON: parse error at line 1, column 16: syntax error while parsing value - "
                     "unexpected end of input; expected '[', '{', or a literal");
    // Refused while reading: nothing that deep is built, let alone walked.
    EXPECT_FALSE(saveDataFromJson("{\"moneyCount\": " + std::string(60000, '[') + std::string(60000, ']') + "}", &error));
    EXPECT_EQ(error, "not valid JSON: nested deeper than 128 levels");
}

TEST(SaveJson, NearTheFloatLimitRoundsLikeAReaderWould) {
    nlohmann::json j = nlohmann::json::parse(saveDataToJson(awkwardRecord()));
    j["enemiesDopSpeed"] = 3.4028235e38;  // the shortest text of the largest float, just above it as a double
    std::string error;
    auto record = saveDataFromJson(j.dump(), &error);
    ASSERT_TRUE(record) << error;
    // The double lies about 3.4e30 above the largest float, less than half the float spacing there
    // (about 1.0e31), so it rounds down to that float. A plain "greater than max" test would
    // refuse it.
    EXPECT_EQ(record->enemiesDopSpeed, std::numeric_limits<float>::max());
}

}  // namespace
