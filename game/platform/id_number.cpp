/*
 * Checks an 18-character number in stages and derives from it the birth date, the age and the
 * allowed play time. check runs the format stage, then the date stage, then the comparison with
 * today, and the first stage that fails decides the verdict. The date stage cuts fixed positions
 * out of the text, so it relies on the format stage having proved them to be digits. No state is
 * kept between calls, and only today() reads the clock.
 */
#include "game/platform/id_number.h"

#include <array>
#include <chrono>
#include <ctime>

#include "engine/core/wall_clock.h"

namespace silk::id_number {
namespace {

constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
// Check value by remainder of the weighted sum; 10 is written "X".
constexpr std::array<int, 11> kCheckValues = {1, 0, 10, 9, 8, 7, 6, 5, 4, 3, 2};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Checks nothing itself: callers pass slices of two or four characters already known to be digits,
// so the result cannot overflow.
int number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

std::chrono::year_month_day calendar(Date d) {
    return {std::chrono::year{d.year}, std::chrono::month{static_cast<unsigned>(d.month)},
            std::chrono::day{static_cast<unsigned>(d.day)}};
}

// Counting in serial days lets a plain subtraction cross months and leap years correctly.
std::chrono::sys_days toDays(Date d) { return calendar(d); }

}  // namespace

std::string_view describe(Verdict verdict) {
    switch (verdict) {
        case Verdict::Acceptable: return "acceptable";
        case Verdict::WrongLength: return "not 18 characters";
        case Verdict::BadCharacter: return "not 17 digits and a digit or X";
        case Verdict::WrongCheckCharacter: return "the check character does not match";
        case Verdict::NoSuchDate: return "the birth date is no calendar date";
        case Verdict::FutureDate: return "the birth date lies in the future";
    }
    return "unknown";
}

char checkCharacter(std::string_view first17) {
    // '\0' is neither a digit nor X, so a caller cannot mistake it for a real check character.
    if (first17.size() != kWeights.size()) return '\0';
    int sum = 0;
    for (std::size_t i = 0; i < kWeights.size(); ++i) {
        if (!isDigit(first17[i])) return '\0';
        sum += (first17[i] - '0') * kWeights[i];
    }
    // For "00000019900101001" the sum is 81, 81 % 11 is 4, and entry 4 gives '8'.
    int value = kCheckValues[sum % 11];
    return value == 10 ? 'X' : static_cast<char>('0' + value);
}

Verdict checkFormat(std::string_view n) {
    if (n.size() != 18) return Verdict::WrongLength;
    for (std::size_t i = 0; i < 17; ++i)
        if (!isDigit(n[i])) return Verdict::BadCharacter;
    char last = n[17];
    if (!isDigit(last) && last != 'x' && last != 'X') return Verdict::BadCharacter;
    char expected = checkCharacter(n.substr(0, 17));
    // A lower-case x counts only where X is expected; checkCharacter never returns the small
    // letter.
    bool matches = expected == 'X' ? (last == 'X' || last == 'x') : last == expected;
    return matches ? Verdict::Acceptable : Verdict::WrongCheckCharacter;
}

bool isCalendarDate(Date d) {
    // There is no year 0 in the calendar; month and day go through unsigned, so refuse negatives first.
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.day < 1) return false;
    return calendar(d).ok();
}

bool birthDate(std::string_view n, Date& out) {
    if (checkFormat(n) != Verdict::Acceptable) return false;
    // Offsets count from 0: "19900101" at 6 to 13 splits into 1990, 1 and 1.
    Date d{number(n.substr(6, 4)), number(n.substr(10, 2)), number(n.substr(12, 2))};
    if (!isCalendarDate(d)) return false;
    // Written only on success, so a refused number leaves the caller's date untouched.
    out = d;
    return true;
}

Verdict check(std::string_view n, Date today) {
    Verdict format = checkFormat(n);
    if (format != Verdict::Acceptable) return format;
    Date birth;
    // The format has already passed, so false can only mean an impossible date, such as 30
    // February.
    if (!birthDate(n, birth)) return Verdict::NoSuchDate;
    // Dates compare by year, then month, then day, in member order; a birth date equal to today
    // passes.
    if (birth > today) return Verdict::FutureDate;
    return Verdict::Acceptable;
}

long daysBetween(Date from, Date to) { return (toDays(to) - toDays(from)).count(); }

int age(Date birth, Date today) {
    // From 2000-01-01 to 2008-12-29 is 3285 days, which gives 9 three days before the birthday.
    long days = daysBetween(birth, today);
    // Integer division truncates towards zero; a birth date after today gives 0, never a negative age.
    return days <= 0 ? 0 : static_cast<int>(days / 365);
}

bool nameAcceptable(std::string_view name) {
    int characters = 0;
    for (std::size_t i = 0; i < name.size();) {
        auto lead = static_cast<unsigned char>(name[i]);
        // The lead byte tells the length of the character. A stray continuation byte gives 0 and
        // is refused below, which also keeps the loop from standing still.
        std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        if (len == 0 || i + len > name.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(name[i + k]) & 0xc0) != 0x80) return false;
        i += len;
        ++characters;
    }
    return characters >= 2 && characters <= 25;
}

bool entryAcceptable(std::string_view name, std::string_view number, Date today) {
    return nameAcceptable(name) && check(number, today) == Verdict::Acceptable;
}

int playLimitSeconds(int age) {
    if (age < 9) return 0;
    if (age <= 11) return 7200;
    if (age <= 15) return 14400;
    return 28800;
}

Date today() {
    // The local calendar day of the game's clock seam, so a replay checks against its recording's day.
    using namespace std::chrono;
    const silk::wall_clock::Reading now = silk::wall_clock::now();
    // The offset is added before rounding down to days: 20:00 UTC at +28800 seconds is 04:00 on
    // the next local day.
    const sys_seconds local{floor<seconds>(nanoseconds{now.unixNanos}) + seconds{now.utcOffsetSeconds}};
    const year_month_day date{floor<days>(local)};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

}  // namespace silk::id_number
