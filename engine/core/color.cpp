/*
 * Converts colours between hex text and float channels, one pair of digits per channel in r, g, b,
 * a order.
 */
#include "engine/core/color.h"

#include <cstdio>

namespace silk {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool Color::parseHex(std::string_view text, Color& out) {
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Alpha starts at 1, so text with six digits gives an opaque colour.
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only after every digit has passed, so a failed parse leaves out unchanged.
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

std::string Color::toHex() const {
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, printed as 80.
    auto byte = [](float v) { return static_cast<unsigned>(clamp01(v) * 255.0f + 0.5f); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    return buf;
}

}  // namespace silk
