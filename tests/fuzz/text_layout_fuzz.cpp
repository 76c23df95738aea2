// Setting a label: any bytes, with any rich-text tags, in any style, lay out into quads that stay
// inside what the text gives (no more quads than bytes, each pointing into the text, glyphs in text
// order, each showing its glyph where the atlas holds it), and laying the same text out again gives
// the same quads.
//
// The first three bytes pick the style: the size (4 + byte 0 pixels), then alignment, wrapping, rich
// text, a sprite sheet and line spacing (bits of byte 1), then the rect's width (8 x byte 2, 0: none).
// The rest is the label. The glyphs come from the game's default font when it is installed (Debian's
// fonts-wqy-microhei), else from the hollow boxes a missing font draws; SILK_FUZZ_FONT names another.
// Each input gets a font of its own, so a finding does not hang on the glyphs earlier inputs left in
// the atlas.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/render/text_layout.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

using silk::GlyphQuad;
using silk::TextRun;

const std::string& fontPath() {
    static const std::string path = std::getenv("SILK_FUZZ_FONT") ? std::getenv("SILK_FUZZ_FONT") : silk::Font::kDefaultPath;
    return path;
}

// A label as the game sets most: 32 pixels, left and top, wrapped at 400, rich text, with sprites.
constexpr char kUsualStyle[] = {28, 0x70, 50};

// Every string a shipped scene or template gives a label, and the tagged text the game builds.
void writeSeeds(const std::string& dir) {
    namespace fs = std::filesystem;
    int n = 0;
    const auto seed = [&](std::string_view text) {
        fuzz::writeFile(dir, "text_" + std::to_string(n++) + ".txt", std::string(kUsualStyle, 3) + std::string(text));
    };
    for (const char* folder : {"/scenes", "/templates"}) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(SILK_SOURCE_ASSET_DIR + std::string(folder), ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().extension() != ".json") continue;
            const auto j = nlohmann::json::parse(fuzz::readFile(it->path().string()), nullptr, false);
            for (auto e = j.flatten(); const auto& [key, value] : e.items())
                if (key.ends_with("/text") && value.is_string() && !value.get<std::string>().empty()) seed(value.get<std::string>());
        }
    }
    for (const char* text : {"500<size=120%><sprite=0>", "等级 3<sprite=1><sprite=7>", "<color=#FF8800>橙</color><color=red>红</COLOR>",
                             "<size=+8>大<size=-4>中</size></size><size=50%>小", "<color='#0F08'>a</color><size=\"20\">b</size>",
                             "第一行\n第二行\r\n\t缩进，标点。！“引号”", "a very long line of words that wraps at spaces and then some more",
                             "\xF0\x9F\x98\x80 \xE2\x80\x8B\xC2\xA0\xE3\x80\x80 \xED\xA0\x80\xC0\xAF\xFF<sprite=-1><size=0><color=nope>"})
        seed(text);
}

bool sameQuads(const silk::TextLayout& a, const silk::TextLayout& b) {
    if (a.quads.size() != b.quads.size() || a.lineCount != b.lineCount || !(a.size == b.size)) return false;
    for (size_t i = 0; i < a.quads.size(); ++i) {
        const GlyphQuad &p = a.quads[i], &q = b.quads[i];
        if (!(p.rect == q.rect) || p.source != q.source || p.sprite != q.sprite || !(p.color == q.color)) return false;
    }
    return true;
}

void checkRuns(const std::vector<TextRun>& runs, size_t size) {
    uint32_t end = 0;
    for (const TextRun& r : runs) {
        if (r.kind == TextRun::Kind::Sprite) {
            fuzz::require(r.sprite >= 0, "a sprite run of no sprite");
            continue;
        }
        fuzz::require(r.begin >= end && r.begin < r.end && r.end <= size, "text runs out of order or outside the text");
        fuzz::require(r.size > 0, "a text run of no size");
        end = r.end;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(*argc, *argv, writeSeeds);
    std::fprintf(stderr, "fuzz-text-layout: glyphs from %s\n",
                 std::filesystem::exists(fontPath()) ? fontPath().c_str() : "the boxes of a missing font");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    silk::TextStyle style;
    style.size = 4.0f + data[0];
    style.align = static_cast<silk::HAlign>((data[1] & 3) % 3);
    style.verticalAlign = static_cast<silk::VAlign>(((data[1] >> 2) & 3) % 3);
    style.wrap = (data[1] & 0x10) != 0;
    style.richText = (data[1] & 0x20) != 0;
    style.lineSpacing = data[1] & 0x80 ? 1.5f : 1.0f;
    const silk::Rect rect{-20, 10, 8.0f * data[2], 300};
    const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);

    // Four frames side by side, as the default sheet (coin, key, star, badge) has them.
    silk::SpriteSheet sheet;
    sheet.textureSize = {256, 64};
    for (int i = 0; i < 4; ++i) sheet.frames.push_back({i * 0.25f, 0, 0.25f, 1});
    const silk::SpriteSheet* sprites = data[1] & 0x40 ? &sheet : nullptr;

    silk::Font font(fontPath());
    silk::TextLayout layout;
    silk::layoutText(font, sprites, text, style, rect, layout);

    checkRuns(layout.runs, text.size());
    if (!style.richText && !text.empty())
        fuzz::require(layout.runs.size() == 1 && layout.runs[0].begin == 0 && layout.runs[0].end == text.size(),
                      "plain text not one run of the whole text");
    fuzz::require(layout.quads.size() <= text.size(), "more quads than the text has bytes");
    fuzz::require(layout.lineCount == static_cast<int>(layout.lines.size()) && layout.lines.size() <= layout.items.size() + 1,
                  "more lines than the text has characters");
    fuzz::require(std::isfinite(layout.size.x) && std::isfinite(layout.size.y) && layout.size.x >= 0 && layout.size.y >= 0,
                  "a block of text of no real size");

    std::map<uint32_t, const silk::TextLayout::Item*> items;
    for (const silk::TextLayout::Item& it : layout.items)
        if (it.sprite < 0) items[it.source] = &it;
    int64_t lastGlyph = -1;
    for (const GlyphQuad& q : layout.quads) {
        fuzz::require(q.source < text.size(), "a quad from outside the text");
        fuzz::require(std::isfinite(q.rect.x) && std::isfinite(q.rect.y) && q.rect.width >= 0 && q.rect.height >= 0,
                      "a quad of no real place or size");
        if (q.sprite) continue;
        fuzz::require(static_cast<int64_t>(q.source) > lastGlyph, "glyphs out of text order");
        lastGlyph = q.source;
        const auto it = items.find(q.source);
        fuzz::require(it != items.end(), "a glyph of no character");
        const silk::Font::Glyph& g = font.glyph(it->second->codepoint, it->second->pixelSize);
        fuzz::require(q.uv == silk::Rect(static_cast<float>(g.atlasX), static_cast<float>(g.atlasY),
                                         static_cast<float>(g.width), static_cast<float>(g.height)),
                      "a glyph quad showing another part of the atlas than its glyph's");
        fuzz::require(g.atlasX >= 0 && g.atlasY >= 0 && g.atlasX + g.width <= font.atlas().width &&
                          g.atlasY + g.height <= font.atlas().height,
                      "a glyph outside the atlas");
    }

    silk::TextLayout again;
    silk::layoutText(font, sprites, text, style, rect, again);
    fuzz::require(sameQuads(layout, again), "the same text laid out twice differs");
    return 0;
}
