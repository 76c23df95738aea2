/*
 * Turns a label string into runs, where a run is a byte range of the source or a sprite index,
 * with one size and colour. The parser walks the bytes once: an opening angle bracket is offered
 * to the tag handler, and whatever that refuses is added as ordinary text. Accepted size and color
 * tags save the look they replace on two separate stacks, so the two kinds may close in any order.
 * Text runs hold offsets and no characters, so a reader of the runs needs the same string again.
 */
#include "engine/render/rich_text.h"

#include <array>
#include <charconv>

namespace silk {

namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};
// The array length is written out, so a new colour needs a larger count too. Lookup walks the
// table in order, and both spellings of grey have their own entry.
constexpr std::array<NamedColor, 14> kNamedColors{{
    {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},        {"red", {1, 0, 0, 1}},
    {"green", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
    {"orange", {1, 0.5f, 0, 1}},    {"purple", {0.63f, 0.13f, 0.94f, 1}}, {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"lightblue", {0.68f, 0.85f, 0.9f, 1}}, {"brown", {0.65f, 0.16f, 0.16f, 1}},
}};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Strips one pair of matching quotes. The length check keeps a lone quote from counting as both
// the opening and the closing one.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The number must fill the whole string: "20px" stops at the p and is refused. In that case out
// may already hold 20, so it means something only when the result is true.
bool parseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

struct Style {
    float size;
    Color color;
};

// What a closing tag goes back to. Fixed depth, so parsing a label never allocates; tags nested deeper
// than this still apply, their closing tags just restore the deepest remembered value.
template <class T>
struct TagStack {
    static constexpr int kDepth = 16;
    T items[kDepth];
    int count = 0, overflow = 0;
    void push(T v) {
        if (count < kDepth) items[count++] = v;
        else ++overflow;
    }
    bool empty() const { return count == 0; }
    // Call only when not empty. Closings of tags that found the stack full come first and leave it
    // untouched: with 18 open tags, the first two closings both read items[15], and the third
    // removes it.
    T pop() {
        if (overflow > 0) {
            --overflow;
            return items[count - 1];
        }
        return items[--count];
    }
};

// The parser's state between tags: what the next character looks like, and what the closing tags undo.
class Parser {
public:
    Parser(std::string_view text, float baseSize, Color baseColor, std::vector<TextRun>& out)
        : text_(text), base_{baseSize, baseColor}, out_(out) {}

    void run() {
        out_.clear();
        current_ = base_;
        size_t i = 0;
        while (i < text_.size()) {
            if (text_[i] == '<') {
                size_t close = text_.find('>', i + 1);
                // A second opening bracket before the closing one means the first is plain text.
                // In "a < b <size=20>" the first bracket is shown and the second still starts a
                // tag.
                size_t nextOpen = text_.find('<', i + 1);
                if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close) &&
                    applyTag(text_.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            addChar(static_cast<uint32_t>(i));
            ++i;
        }
    }

private:
    void addChar(uint32_t at) {
        if (!out_.empty()) {
            TextRun& last = out_.back();
            // A run must be one unbroken byte range, so equal looks are not enough: after a tag,
            // last.end lies before the tag and at lies behind it, and joining them would show the
            // tag's own bytes.
            if (last.kind == TextRun::Kind::Text && last.end == at && last.size == current_.size &&
                last.color == current_.color) {
                last.end = at + 1;
                return;
            }
        }
        TextRun r;
        r.begin = at;
        r.end = at + 1;
        r.size = current_.size;
        r.color = current_.color;
        out_.push_back(r);
    }

    // True means the tag is consumed and hidden, false that its bracket is added as text. Values
    // are parsed before any state changes, so a refused tag leaves the look and the stacks as they
    // were.
    bool applyTag(std::string_view tag) {
        if (tag.empty()) return false;
        if (tag[0] == '/') {
            std::string_view name = tag.substr(1);
            if (equalsIgnoreCase(name, "size")) return pop(sizes_, [&](float v) { current_.size = v; });
            if (equalsIgnoreCase(name, "color")) return pop(colors_, [&](Color c) { current_.color = c; });
            return false;
        }
        size_t eq = tag.find('=');
        if (eq == std::string_view::npos) return false;
        std::string_view name = tag.substr(0, eq), value = unquote(tag.substr(eq + 1));
        if (equalsIgnoreCase(name, "size")) return applySize(value);
        if (equalsIgnoreCase(name, "color")) {
            Color c;
            if (!parseColorValue(value, c)) return false;
            // The tag's alpha scales with the label's, so a label faded to 0.5 shows color=red at
            // 0.5, not opaque. The base alpha is used, not the current one, so nested colours do
            // not fade each other further.
            c.a *= base_.color.a;
            colors_.push(current_.color);
            current_.color = c;
            return true;
        }
        if (equalsIgnoreCase(name, "sprite")) {
            int index = 0;
            if (!parseInt(value, index) || index < 0) return false;
            TextRun r;
            r.kind = TextRun::Kind::Sprite;
            r.sprite = index;
            r.size = current_.size;
            // White leaves the picture's own colours alone while it still fades with the text
            // around it. No stack is pushed, as a sprite has no closing tag.
            r.color = Color(1, 1, 1, current_.color.a);
            out_.push_back(r);
            return true;
        }
        return false;
    }

    // Percentages refer to the label's base size, signed numbers to the current size. With a base
    // of 40, 150% gives 60 at any depth, while +8 inside that gives 68. The percent sign is tested
    // first, so -50% comes out negative and is refused.
    bool applySize(std::string_view value) {
        float v = 0, size = 0;
        if (!value.empty() && value.back() == '%') {
            if (!parseFloat(value.substr(0, value.size() - 1), v)) return false;
            size = base_.size * v / 100.0f;
        } else if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
            // from_chars accepts a leading minus but no plus, so only the plus is cut off.
            if (!parseFloat(value.substr(value[0] == '+' ? 1 : 0), v)) return false;
            size = current_.size + v;
        } else {
            if (!parseFloat(value, v)) return false;
            size = v;
        }
        // Written as a negation so that NaN, which from_chars can produce, is refused along with
        // zero and negative sizes.
        if (!(size > 0)) return false;
        sizes_.push(current_.size);
        current_.size = size;
        return true;
    }

    // A closing tag with nothing open is dropped quietly: it hides nothing the player needs to see.
    template <class T, class F>
    bool pop(TagStack<T>& stack, F restore) {
        if (!stack.empty()) restore(stack.pop());
        return true;
    }

    std::string_view text_;
    Style base_, current_{};
    std::vector<TextRun>& out_;
    TagStack<float> sizes_;
    TagStack<Color> colors_;
};

}  // namespace

bool parseColorValue(std::string_view text, Color& out) {
    if (text.empty()) return false;
    if (text[0] == '#') {
        std::string_view hex = text.substr(1);
        if (hex.size() == 3 || hex.size() == 4) {
            char expanded[9] = {};
            // Short forms double each digit, so F80 becomes FF8800 and a fourth digit becomes the
            // alpha pair. Four digits fill eight of the nine chars.
            for (size_t i = 0; i < hex.size(); ++i) expanded[2 * i] = expanded[2 * i + 1] = hex[i];
            return Color::parseHex(std::string_view(expanded, hex.size() * 2), out);
        }
        return Color::parseHex(hex, out);
    }
    for (const NamedColor& n : kNamedColors) {
        if (equalsIgnoreCase(n.name, text)) {
            out = n.color;
            return true;
        }
    }
    return false;
}

void parseRichText(std::string_view text, float baseSize, Color baseColor, std::vector<TextRun>& out) {
    Parser(text, baseSize, baseColor, out).run();
}

void plainTextRun(std::string_view text, float baseSize, Color baseColor, std::vector<TextRun>& out) {
    out.clear();
    // Empty text gives no run at all, the same result as the tag parser, so layout ends up with
    // zero lines either way.
    if (text.empty()) return;
    TextRun r;
    r.end = static_cast<uint32_t>(text.size());
    r.size = baseSize;
    r.color = baseColor;
    out.push_back(r);
}

}  // namespace silk
