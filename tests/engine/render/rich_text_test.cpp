/*
 * Feeds tagged strings to parseRichText and compares the text and sprite runs it returns with
 * expected ones, first from a table and then for label alpha and deep nesting. Text runs hold
 * begin and end offsets into the input, so the characters are cut from the original string when
 * they are checked. The table test reuses one vector for every case, which requires the parser to
 * replace its old contents.
 */
#include "engine/render/rich_text.h"

#include <gtest/gtest.h>

#include <string>

namespace silk {
namespace {

// A run written out compactly: text runs as their characters with size and colour, sprites as "#N".
struct Expect {
    std::string shown;
    float size;
    Color color;
};

const Color kBase{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
// 136 is hexadecimal 88, so the same colour is expected from #FF8800 and from the short form #F80,
// where each digit is doubled.
const Color kOrange{1, 136 / 255.0f, 0, 1};

struct Case {
    const char* input;
    std::vector<Expect> runs;
};

// All rows start from size 40: 120% gives 48, and +10 gives 50, from which a nested -5 gives 45.
// Size and colour close independently, so text after </color> keeps a size that is still open.
const Case kCases[] = {
    {"plain", {{"plain", 40, kBase}}},
    {"100<size=120%><sprite=0>", {{"100", 40, kBase}, {"#0", 48, kBase}}},
    {"a<size=20>b</size>c", {{"a", 40, kBase}, {"b", 20, kBase}, {"c", 40, kBase}}},
    {"<size=+10>a<size=-5>b</size></size>", {{"a", 50, kBase}, {"b", 45, kBase}}},
    {"<color=#FF8800>x</color>y", {{"x", 40, kOrange}, {"y", 40, kBase}}},
    {"<color=#F80>x", {{"x", 40, kOrange}}},
    {"<color=red>赢</color>", {{"赢", 40, kRed}}},
    {"<COLOR=\"Red\">x", {{"x", 40, kRed}}},
    {"<color=red><size=50%>a</color>b", {{"a", 20, kRed}, {"b", 20, kBase}}},
    {"<sprite=3><sprite=12>", {{"#3", 40, kBase}, {"#12", 40, kBase}}},
    // Unknown tags and tags that do not parse stay in the text as typed.
    {"<b>bold</b>", {{"<b>bold</b>", 40, kBase}}},
    {"<size=abc>x", {{"<size=abc>x", 40, kBase}}},
    {"<size=0>x", {{"<size=0>x", 40, kBase}}},
    {"<color=#GG0000>x", {{"<color=#GG0000>x", 40, kBase}}},
    {"<color=nosuch>x", {{"<color=nosuch>x", 40, kBase}}},
    {"<sprite=-1>", {{"<sprite=-1>", 40, kBase}}},
    {"<sprite=one>", {{"<sprite=one>", 40, kBase}}},
    {"a < b > c", {{"a < b > c", 40, kBase}}},
    {"<size=50%", {{"<size=50%", 40, kBase}}},
    {"<<size=50%>x", {{"<", 40, kBase}, {"x", 20, kBase}}},
    {"<>", {{"<>", 40, kBase}}},
    // A closing tag with nothing open hides nothing.
    {"x</color></size>y", {{"x", 40, kBase}, {"y", 40, kBase}}},
};

TEST(RichText, ParsesTagsAndKeepsTheRestLiteral) {
    std::vector<TextRun> runs;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.input);
        std::string_view text = c.input;
        parseRichText(text, 40, kBase, runs);
        // Stops the case on a mismatch, since the loop below indexes both lists together.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            const TextRun& r = runs[i];
            std::string shown;
            if (r.kind == TextRun::Kind::Sprite) shown.append("#").append(std::to_string(r.sprite));
            else shown = text.substr(r.begin, r.end - r.begin);
            EXPECT_EQ(shown, c.runs[i].shown) << "run " << i;
            EXPECT_NEAR(r.size, c.runs[i].size, 1e-4f) << "run " << i;
            // A sprite's colour isn't compared; the one in its table row only fills the field.
            if (r.kind == TextRun::Kind::Text) {
                EXPECT_EQ(r.color.toHex(), c.runs[i].color.toHex()) << "run " << i;
            }
        }
    }
}

// The tag names red without an alpha, so the 0.5 can only come from the label's base colour.
TEST(RichText, LabelAlphaFadesTaggedColours) {
    std::vector<TextRun> runs;
    parseRichText("<color=red>x", 40, Color(1, 1, 1, 0.5f), runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].color.a, 0.5f, 1e-5f);
}

// Twenty steps of +1 take 10 to 30, and as many closing tags must bring it back to 10. Losing
// track at some depth would leave y at the wrong size. Tags with no text between them must not
// produce empty runs either.
TEST(RichText, DeepNestingStillClosesEveryTag) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "<size=+1>";
    text += "x";
    for (int i = 0; i < 20; ++i) text += "</size>";
    text += "y";
    std::vector<TextRun> runs;
    parseRichText(text, 10, kBase, runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].size, 30, 1e-4f);
    EXPECT_NEAR(runs[1].size, 10, 1e-4f);
}

}  // namespace
}  // namespace silk
