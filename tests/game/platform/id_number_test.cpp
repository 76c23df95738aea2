/*
 * Checks identity numbers from their text to the play limit that follows from them: the format and
 * check character, the birth date inside, the age on a given day and the seconds allowed at that
 * age. Cases are mostly tables walked by one loop, so a new rule is usually one more row. The
 * current day is passed in as an argument, which keeps results the same whenever the tests run.
 * Names are judged separately, and an entry passes only when name and number both do.
 */
#include "game/platform/id_number.h"

#include <gtest/gtest.h>

namespace silk::id_number {
namespace {

using namespace std::literals;

// The future-date rows are built around this day: a birth on 20250612 passes and one on 20250613
// does not. Moving it means rewriting those rows.
constexpr Date kToday{2025, 6, 12};

TEST(IdNumber, VerdictsForATableOfNumbers) {
    struct Case {
        std::string_view number;
        Verdict verdict;
    };
    // Length is judged before characters: the 19-character row has an X in an inner place, yet its
    // verdict is the length. The full-width row is 17 times 3 bytes plus the X, 52 in all. The NUL
    // row needs its sv suffix, since a plain literal would end at the NUL after 15 characters and
    // give WrongLength instead.
    const Case cases[] = {
        {"440524188001010014", Verdict::Acceptable},
        {"11010519491231002X", Verdict::Acceptable},           // check value 10, upper case
        {"11010519491231002x", Verdict::Acceptable},           // and lower case
        {"110105194912310020", Verdict::WrongCheckCharacter},  // check value 10 wants X, not a digit
        {"110105194912310021", Verdict::WrongCheckCharacter},
        {"440524188001010015", Verdict::WrongCheckCharacter},
        {"44052418800101001X", Verdict::WrongCheckCharacter},  // X where a digit belongs
        {"110105201602291233", Verdict::Acceptable},           // 29 February of a leap year
        {"510104200002292228", Verdict::Acceptable},           // 2000 is a leap year
        {"320102190002291116", Verdict::NoSuchDate},           // 1900 is not
        {"31010120150229456X", Verdict::NoSuchDate},
        {"440301200002307892", Verdict::NoSuchDate},           // 30 February
        {"330106201013013339", Verdict::NoSuchDate},           // month 13
        {"330106201001003344", Verdict::NoSuchDate},           // day 0
        {"110101000001010014", Verdict::NoSuchDate},           // year 0
        {"420111209901015550", Verdict::FutureDate},
        {"110101202506130017", Verdict::FutureDate},           // tomorrow
        {"110101202506120011", Verdict::Acceptable},           // born today
        {"11010519491231002Y", Verdict::BadCharacter},
        {"1101051949123100X2", Verdict::BadCharacter},         // X only as the last character
        {"11010519491231 02X", Verdict::BadCharacter},
        {"-10105194912310020", Verdict::BadCharacter},
        {"11010519491231002", Verdict::WrongLength},
        {"11010519491231002X0", Verdict::WrongLength},
        {"", Verdict::WrongLength},
        {"１１０１０５１９４９１２３１００２X", Verdict::WrongLength},  // full-width digits are not 18 bytes of digits
        {"110105194912310\0002X"sv, Verdict::BadCharacter},   // an embedded NUL
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(c.number, kToday), c.verdict) << c.number << ": " << describe(check(c.number, kToday));
}

TEST(IdNumber, FormatCheckAloneIgnoresTheDate) {
    // 30 February and the year 2099 both pass here, so an acceptable format does not yet mean a
    // usable birth date.
    EXPECT_EQ(checkFormat("440301200002307892"), Verdict::Acceptable);
    EXPECT_EQ(checkFormat("420111209901015550"), Verdict::Acceptable);
    EXPECT_EQ(checkCharacter("11010519491231002"), 'X');
    EXPECT_EQ(checkCharacter("44052418800101001"), '4');
    // A NUL character is the answer when there is no check character to compute: here 16 digits
    // instead of 17, below a letter in the last place.
    EXPECT_EQ(checkCharacter("4405241880010100"), '\0');
    EXPECT_EQ(checkCharacter("4405241880010100a"), '\0');
}

TEST(IdNumber, BirthDateIsReadFromCharactersSevenToFourteen) {
    Date d;
    ASSERT_TRUE(birthDate("11010519491231002x", d));
    EXPECT_EQ(d, (Date{1949, 12, 31}));
    EXPECT_FALSE(birthDate("440301200002307892", d));
    EXPECT_FALSE(birthDate("440524188001010015", d));  // a number that fails its check has no date
}

TEST(IdNumber, AgeIsWholeDaysOverThreeHundredSixtyFive) {
    struct Case {
        Date birth, today;
        int age;
    };
    // Leap days are not taken out, so each one brings the next age a day forward. From 2010 to the
    // end of 2021 there are three, and 12 times 365 = 4380 days is reached on 29 December, three
    // days before the birthday. Ages 9, 12 and 16 are tested on both sides because the play limit
    // rises there.
    const Case cases[] = {
        {{2010, 1, 1}, {2010, 1, 1}, 0},
        {{2010, 1, 1}, {2010, 12, 31}, 0},
        {{2010, 1, 1}, {2018, 12, 29}, 8},   // day 3284
        {{2010, 1, 1}, {2018, 12, 30}, 9},   // day 3285: nine "years" two days before the birthday
        {{2010, 1, 1}, {2021, 12, 28}, 11},
        {{2010, 1, 1}, {2021, 12, 29}, 12},
        {{2010, 1, 1}, {2025, 12, 27}, 15},
        {{2010, 1, 1}, {2025, 12, 28}, 16},
        {{2016, 2, 29}, {2017, 2, 28}, 1},   // 365 days
        {{2025, 6, 13}, {2025, 6, 12}, 0},   // not born yet: never negative
    };
    for (const Case& c : cases)
        EXPECT_EQ(age(c.birth, c.today), c.age)
            << c.birth.year << "-" << c.birth.month << "-" << c.birth.day << " to " << c.today.year << "-"
            << c.today.month << "-" << c.today.day;
    // 29 February counts as a day of its own, and swapped arguments give the same distance with a
    // minus sign.
    EXPECT_EQ(daysBetween({2024, 2, 28}, {2024, 3, 1}), 2);
    EXPECT_EQ(daysBetween({2024, 3, 1}, {2024, 2, 28}), -2);
}

TEST(IdNumber, PlayLimitByAge) {
    const std::pair<int, int> cases[] = {{0, 0},      {8, 0},      {9, 7200},   {10, 7200},  {11, 7200},
                                         {12, 14400}, {15, 14400}, {16, 28800}, {17, 28800}, {90, 28800}};
    for (auto [a, seconds] : cases) EXPECT_EQ(playLimitSeconds(a), seconds) << a;
}

TEST(IdNumber, NameLengthCountsCharactersNotBytes) {
    struct Case {
        const char* name;
        bool ok;
    };
    // The accepted range is 2 to 25 characters. Both malformed names are there to catch wrong
    // counting: each would reach two if a stray byte counted as a character.
    const Case cases[] = {
        {"张", false},         {"张三", true},  {"欧阳娜娜", true}, {"ab", true}, {"a", false}, {"", false},
        {"阿卜杜热合曼·买买提阿卜杜热合曼·买买提", true},  // 20 characters, 58 bytes
        {"一二三四五六七八九十一二三四五六七八九十一二三四五", true},    // 25
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六", false},  // 26
        {"张\xff", false},     {"\xe5\xbc", false},                     // malformed UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(nameAcceptable(c.name), c.ok) << c.name;
}

TEST(IdNumber, EntryNeedsBothNameAndNumber) {
    EXPECT_TRUE(entryAcceptable("张三", "11010519491231002X", kToday));
    EXPECT_FALSE(entryAcceptable("张", "11010519491231002X", kToday));
    EXPECT_FALSE(entryAcceptable("张三", "110105194912310020", kToday));
    // This number passes the format check alone, so the refusal shows that an entry is also held
    // against the current day.
    EXPECT_FALSE(entryAcceptable("张三", "420111209901015550", kToday));
}

// The result depends on the day of the run, so only its being a real date can be tested.
TEST(IdNumber, TodayIsACalendarDate) { EXPECT_TRUE(isCalendarDate(today())); }

}  // namespace
}  // namespace silk::id_number
