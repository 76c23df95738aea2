#pragma once
// The citizen identification number of the real-name check: 18 characters, the birth date in
// characters 7 to 14, and a check character by GB 11643 (ISO 7064 MOD 11-2). Pure functions; nothing
// here keeps or logs a number or a name.

#include <compare>
#include <string_view>

namespace silk::id_number {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const Date&) const = default;
};

enum class Verdict {
    Acceptable,
    WrongLength,          // not 18 characters
    BadCharacter,         // not 17 digits followed by a digit, "x" or "X"
    WrongCheckCharacter,  // the last character disagrees with the first 17
    NoSuchDate,           // the birth date is not a day of the calendar
    FutureDate,           // the birth date lies after today
};

std::string_view describe(Verdict verdict);

// The check character for the first 17 characters of a number: '0'..'9' or 'X'; '\0' when they are
// not 17 digits.
char checkCharacter(std::string_view first17);

// Length, characters and check character, without the birth date.
Verdict checkFormat(std::string_view number);

// Length, characters, check character, and a birth date that is a real day no later than today.
Verdict check(std::string_view number, Date today);

// The birth date written in a number of the right format; false when it is no day of the calendar.
bool birthDate(std::string_view number, Date& out);

bool isCalendarDate(Date date);

// Days from `from` to `to` (negative when `to` is earlier).
long daysBetween(Date from, Date to);

// Whole days from the birth date to today, divided by 365, the remainder dropped. With the leap days
// this reaches a year count a few days before the birthday itself.
int age(Date birth, Date today);

// A name of 2 to 25 characters (Unicode characters, not bytes); malformed UTF-8 is refused.
bool nameAcceptable(std::string_view name);

// What keeps the confirm button enabled: an acceptable name and an acceptable number.
bool entryAcceptable(std::string_view name, std::string_view number, Date today);

// Seconds of play allowed at this age: 0 means none (the quit panel comes at once).
int playLimitSeconds(int age);

// Today's date in local time.
Date today();

}  // namespace silk::id_number
