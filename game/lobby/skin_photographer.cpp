/*
 * Photographs the catalogue one skin at a time in a single sequence started from onStart. For each
 * skin it dresses the hero, waits, has the renderer save the whole frame to a temporary file,
 * reads that back, and lets framePicture cut and scale the square that is written as the PNG. A
 * skin without a sprite name or a picture that cannot be written costs only that skin, while a
 * missing catalogue, folder or frame ends the run. Each way out of the sequence goes through
 * finish().
 */
#include "game/lobby/skin_photographer.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/sprite.h"
#include "game/core/global_config.h"

SILK_COMPONENT(SkinPhotographer);

void SkinPhotographer::describe(silk::Describe<SkinPhotographer>& d) {
    d.field("pictureSize", &SkinPhotographer::pictureSize);
    d.field("frameCenter", &SkinPhotographer::frameCenter);
    d.field("frameSize", &SkinPhotographer::frameSize);
    d.field("settleFrames", &SkinPhotographer::settleFrames);
    d.field("outputFolder", &SkinPhotographer::outputFolder);
    d.field("quitWhenDone", &SkinPhotographer::quitWhenDone);
}

void SkinPhotographer::onStart() { startSequence(photograph(), "Photograph"); }

// Also called after a failure, so finished() means only that the run is over; picturesWritten()
// tells how far it got.
void SkinPhotographer::finish() {
    finished_ = true;
    if (quitWhenDone) world().requestQuit();
}

// Worked example: a 1080x1920 frame with centre 0.5, 0.5, size 1 and 256 pixels gives side 1080,
// left 0, bottom 420 and step about 4.22, so 4x4 samples go into each picture pixel.
silk::Image SkinPhotographer::framePicture(const silk::Image& frame, silk::Vector2 center, float size, int pixels) {
    // At least one pixel, since the step below divides by this.
    pixels = std::max(pixels, 1);
    silk::Image out(pixels, pixels);
    if (frame.empty()) return out;
    // Clamping the fraction and keeping the side at one frame pixel or more means the step stays
    // above zero.
    const float side = std::max(1.0f, std::min(frame.width, frame.height) * silk::clamp(size, 0.01f, 1.0f));
    const float left = frame.width * center.x - side / 2, bottom = frame.height * center.y - side / 2;
    const float step = side / pixels;
    // Each picture pixel averages the frame pixels under it (a few samples a side is plenty here).
    const int samples = std::clamp(static_cast<int>(step), 1, 4);
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) {
            int r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    // The half puts each sample in the middle of its cell: with 4 samples they sit
                    // at 0.125, 0.375, 0.625 and 0.875 of the step. When the picture is larger
                    // than the square, the single sample repeats frame pixels.
                    const int fx = static_cast<int>(left + (x + (sx + 0.5f) / samples) * step);
                    const int fy = static_cast<int>(bottom + (y + (sy + 0.5f) / samples) * step);
                    // Samples off the frame are left out of n as well, so a picture pixel across
                    // the edge averages only real pixels and is not darkened.
                    if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) continue;
                    const silk::Color32 c = frame.at(fx, fy);
                    r += c.r, g += c.g, b += c.b, a += c.a, ++n;
                }
            if (n == 0) continue;  // outside the frame stays clear
            out.set(x, y, silk::Color32{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n),
                                        static_cast<uint8_t>(b / n), static_cast<uint8_t>(a / n)});
        }
    return out;
}

namespace {
// What the screenshot callback reports back to the waiting sequence; ok means something only once
// done is true.
struct Shot {
    bool done = false;
    bool ok = false;
};
}  // namespace

silk::Sequence SkinPhotographer::photograph() {
    const std::string who = gameObject().path() + ": SkinPhotographer";
    GlobalConfig* config = world().findObjectOfType<GlobalConfig>();
    const std::string folder = outputFolder.empty() ? silk::ui::generatedAssetDirectory() : outputFolder;
    if (!config || folder.empty()) {
        silk::log::error(who, !config ? ": no GlobalConfig in the scene, so no catalogue to photograph"
                                      : ": no folder for generated pictures is known; set outputFolder");
        finish();
        co_return;
    }
    silk::RenderSystem& render = silk::RenderSystem::of(world());
    const int count = static_cast<int>(config->skins.size());
    for (int i = 0; i < count; ++i) {
        const std::string sprite = config->skins[i].skinSprite;
        if (sprite.empty()) {
            silk::log::warning(who, ": skin ", i, " (\"", config->skins[i].name, "\") has no skinSprite; no picture");
            continue;
        }
        config->ChangeMaterial(i);
        // Zero or a negative settleFrames skips the wait and asks for the shot in the same frame
        // as the change of look.
        for (int f = 0; f < settleFrames; ++f) co_await silk::NextFrame();

        // The sprite name may contain subfolders, so the parent directories are made first; the
        // error code overload keeps a failure from throwing.
        const std::filesystem::path target = std::filesystem::path(folder) / sprite;
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        const std::string frameFile = target.string() + ".frame.png";
        // The callback holds its own share of the result, so it can still write there if the
        // sequence has gone away before the renderer answers.
        auto shot = std::make_shared<Shot>();
        render.requestScreenshot(frameFile, [shot](bool ok) {
            shot->done = true;
            shot->ok = ok;
        });
        auto taken = [shot] { return shot->done; };
        co_await silk::Until(taken);

        silk::Image frame;
        std::string why;
        // A failed shot skips the load, which leaves the reason empty and drops the colon from the
        // message.
        if (!shot->ok || !silk::loadImage(frameFile, frame, &why)) {
            // The renderer said why (a headless run has no pixels); one failure means all would fail.
            silk::log::error(who, ": no frame to take the picture of \"", sprite, "\" from", why.empty() ? "" : ": ", why);
            std::filesystem::remove(frameFile, ec);
            finish();
            co_return;
        }
        std::filesystem::remove(frameFile, ec);
        if (!silk::writePng(target.string(), framePicture(frame, frameCenter, frameSize, pictureSize), &why)) {
            silk::log::error(who, ": cannot write ", target.string(), ": ", why);
            continue;
        }
        ++written_;
    }
    // Skins passed over for lack of a sprite name still count in the total, so a good run can
    // report fewer pictures than skins.
    silk::log::info("skin pictures: ", written_, " of ", count, " written under ", folder);
    finish();
}
