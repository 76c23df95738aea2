/*
 * Turns typed text into a level index, or into a pair of refusal messages, in one pass: length,
 * trimming, sign, digits, then range. For example, " +12 " is trimmed to "+12", loses its sign and
 * is read as 12.
 */
#include "game/debug/level_index_text.h"

#include <cstdint>
#include <limits>

namespace {

bool space(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

LevelIndexText refused(std::string panel, std::string log) {
    LevelIndexText r;
    r.panelMessage = std::move(panel);
    r.logReason = std::move(log);
    return r;
}

}  // namespace

LevelIndexText readLevelIndexText(std::string_view text) {
    if (text.size() > kMaxLevelIndexTextBytes)
        return refused("输入太长，请输入关卡序号（整数）",
                       "the level index text is " + std::to_string(text.size()) + " bytes long, not a level index");

    std::string_view t = text;
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    const std::string shown(text);

    // Only one sign is taken off, so "+-5" fails the digit check below, as do a lone "-" and empty
    // text.
    bool negative = false;
    std::string_view digits = t;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    bool whole = !digits.empty();
    for (char c : digits) whole = whole && digit(c);
    if (!whole)
        return refused("“" + shown + "”不是整数，请输入关卡序号",
                       "the level index \"" + shown + "\" is not a whole number");

    // 32 bytes of digits overflow even 64 bits; the check stops at the first digit past int's range.
    std::int64_t value = 0;
    // Kept in 64 bits so that kLimit + 1 cannot overflow.
    constexpr std::int64_t kLimit = std::numeric_limits<int>::max();
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > kLimit + 1) break;
    }
    // Tested before the upper limit, so a huge negative number is reported as negative. "-0"
    // passes and gives index 0.
    if (negative && value != 0) return refused("关卡序号不能是负数", "the level index " + std::string(t) + " is negative");
    if (value > kLimit) return refused("关卡序号太大", "the level index " + std::string(t) + " is too large");

    LevelIndexText r;
    r.ok = true;
    r.index = static_cast<int>(value);
    return r;
}
