#include "engine/app/desktop_overlay.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/platform/desktop_android.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"

namespace silk {

namespace {

constexpr Color kInk{0.12f, 0.13f, 0.19f, 1};
constexpr Color kGold{0.96f, 0.72f, 0.18f, 1};

// Pixels per layout unit: the overlay is laid out on the same 1080 x 1920 reference as the canvases.
float unit(Vector2 screen) { return std::min(screen.x / 1080.0f, screen.y / 1920.0f); }

// A rect given in units from the screen's centre.
Rect centred(Vector2 screen, float cx, float cy, float w, float h) {
    // Y grows upwards, so a positive cy lies above the centre. On a 540 x 960 screen s is 0.5, and
    // the dialog's button (0, -380, 480, 130) lands at x 150, y 257.5 with size 240 x 65.
    float s = unit(screen);
    return {screen.x * 0.5f + (cx - w * 0.5f) * s, screen.y * 0.5f + (cy - h * 0.5f) * s, w * s, h * s};
}

void quad(Frame& f, Rect r, Color c, TextureHandle t = {}) {
    UiQuad q;
    q.rect = r;
    q.color = c;
    q.texture = t;
    f.uiQuad(q);
}

// A rounded picture stretched to `r` with its corners (`border` picture pixels, drawn `drawn` pixels)
// kept.
void sliced(Frame& f, Rect r, TextureHandle t, Vector2 pixels, float border, float drawn, Color c) {
    // Without a known picture size the uv fractions below would divide by zero, so the picture is
    // stretched whole.
    if (pixels.x <= 0 || pixels.y <= 0) return quad(f, r, c, t);
    // Corners take at most half of either side, so the inner edges cannot cross in a small rect.
    // At exactly half, the middle strip has no extent and is skipped in the loop.
    drawn = std::min({drawn, r.width * 0.5f, r.height * 0.5f});
    float xs[4] = {r.x, r.x + drawn, r.xMax() - drawn, r.xMax()};
    float ys[4] = {r.y, r.y + drawn, r.yMax() - drawn, r.yMax()};
    // A picture 192 pixels wide with a border of 48 gives 0, 0.25, 0.75, 1: the outer quarters
    // fill the corner columns and the middle half stretches.
    float us[4] = {0, border / pixels.x, 1 - border / pixels.x, 1};
    float vs[4] = {0, border / pixels.y, 1 - border / pixels.y, 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            UiQuad q;
            q.rect = {xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            q.uv = {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            q.texture = t;
            q.color = c;
            if (q.rect.width > 0 && q.rect.height > 0) f.uiQuad(q);
        }
}

void text(Frame& f, std::string_view s, Rect r, float size, Color c, HAlign h = HAlign::Center,
          VAlign v = VAlign::Middle, bool wrap = false) {
    TextStyle style;
    style.size = size;
    style.color = c;
    style.align = h;
    style.verticalAlign = v;
    style.wrap = wrap;
    style.richText = false;
    f.uiText(s, r, style);
}

}  // namespace

DesktopOverlay::DesktopOverlay(World& world, DesktopAndroid& android) : world_(&world), android_(&android) {
    Input::of(world);  // first, so our input phase reads this frame's fingers
    world.addSystem(this);
    // The position is ignored: while something is up the whole screen is blocked, not just the
    // panel.
    ui::UiSystem::of(world).setModalLayer([this](Vector2) { return shown(); });
}

DesktopOverlay::~DesktopOverlay() {
    // Both the modal layer and the draw callback capture this, so they must be gone before the
    // object is. Either system may be absent by now, hence find.
    if (ui::UiSystem* ui = ui::UiSystem::find(*world_)) ui->setModalLayer(nullptr);
    if (overlay_ >= 0)
        if (RenderSystem* rs = RenderSystem::find(*world_)) rs->removeOverlay(overlay_);
    world_->removeSystem(this);
}

DesktopOverlay* DesktopOverlay::find(const World& world) { return world.findSystem<DesktopOverlay>(); }

DesktopOverlay& DesktopOverlay::install(World& world, DesktopAndroid& android) {
    // A second call returns the existing overlay and leaves its Android side as it was.
    if (DesktopOverlay* o = find(world)) return *o;
    return static_cast<DesktopOverlay&>(*world.own(std::make_unique<DesktopOverlay>(world, android)));
}

bool DesktopOverlay::advertisementShown() const { return android_->overlay().shown; }
bool DesktopOverlay::agreementShown() const { return android_->agreementShown(); }
bool DesktopOverlay::shown() const { return advertisementShown() || agreementShown(); }

Rect DesktopOverlay::closeControl(Vector2 screen) const {
    // The advertisement is tested first because it is drawn last, so with both up its control is
    // the one on top.
    if (advertisementShown()) {
        // Top right, clear of the edge.
        float s = unit(screen);
        return {screen.x - (40 + 260) * s, screen.y - (40 + 110) * s, 260 * s, 110 * s};
    }
    return centred(screen, 0, -380, 480, 130);  // the dialog's button
}

void DesktopOverlay::connect() {
    // A handle of 0 or more means the callback is registered; this keeps repeated calls from
    // adding a second one.
    if (overlay_ >= 0) return;
    RenderSystem* rs = RenderSystem::find(*world_);
    if (!rs) return;
    overlay_ = rs->addOverlay(kOverlayOrder, [this, rs](Frame& f) { draw(f, rs->renderer(), rs->screenSize()); });
}

void DesktopOverlay::frameStart() {
    connect();
    silenceWhileAdvertised();
}

// At both ends of the frame: an advertisement opened by a tap during the frame silences the game
// before the next one starts.
void DesktopOverlay::frameEnd() { silenceWhileAdvertised(); }

void DesktopOverlay::silenceWhileAdvertised() {
    const bool shown = advertisementShown();
    // Only a change is passed on, so the hold is not set again on every frame.
    if (shown == silenced_) return;
    silenced_ = shown;
    if (AudioSystem* audio = AudioSystem::find(*world_)) audio->hold(audio::Hold::Advertisement, shown);
}

void DesktopOverlay::input() {
    connect();
    if (!shown()) {
        // A finger already down when a page appears is not armed, so lifting it cannot close that
        // page.
        armed_ = false;
        return;
    }
    Input& in = Input::of(*world_);
    Rect close = closeControl(in.screenSize());
    Vector2 at = in.pointerPosition();
    // A press elsewhere disarms. Press is handled before release, so a quick tap with both in one
    // frame still closes.
    if (in.pointerPressed()) armed_ = close.contains(at);
    if (in.pointerReleased()) {
        if (armed_ && close.contains(at)) {
            if (advertisementShown()) android_->closeOverlay();
            else android_->closeAgreement();
        }
        armed_ = false;
    }
}

TextureHandle DesktopOverlay::picture(Renderer& r, const char* path, Vector2* pixels) {
    // Texture handles belong to the renderer that made them, so a different renderer empties the
    // cache.
    if (&r != renderer_) {
        pictures_.clear();
        renderer_ = &r;
    }
    for (const Loaded& l : pictures_)
        if (std::strcmp(l.path, path) == 0) {
            if (pixels) *pixels = l.pixels;
            return l.texture;
        }
    std::string file = ui::findImageFile(path);
    TextureHandle t = r.loadTexture(file.empty() ? std::string(path) : file, {true, false, false});
    Vector2 size;
    // Without texture info the size stays 0 x 0, which sliced takes as the sign to stretch the
    // picture.
    if (const TextureInfo* info = r.textureInfo(t)) size = {static_cast<float>(info->width), static_cast<float>(info->height)};
    // The entry keeps the path pointer, not a copy, so callers must pass strings that outlive it,
    // such as the literals used below.
    pictures_.push_back({path, t, size});
    if (pixels) *pixels = size;
    return t;
}

void DesktopOverlay::draw(Frame& f, Renderer& r, Vector2 screen) {
    if (agreementShown()) drawAgreement(f, r, screen);
    if (advertisementShown()) drawAdvertisement(f, r, screen);
}

void DesktopOverlay::drawAdvertisement(Frame& f, Renderer& r, Vector2 screen) {
    float s = unit(screen);
    quad(f, {0, 0, screen.x, screen.y}, {0.05f, 0.06f, 0.09f, 0.97f});
    text(f, android_->overlayTitle(), centred(screen, 0, 420, 1000, 120), 80 * s, Color::white());
    // A stand-in for the video.
    Rect video = centred(screen, 0, 60, 960, 540);
    quad(f, video, {0.16f, 0.17f, 0.22f, 1});
    quad(f, centred(screen, 0, 60, 180, 180), Color::white(), picture(r, "sprites/play.png"));
    quad(f, {video.x + 24 * s, video.yMax() - 120 * s, 128 * s, 96 * s}, Color::white(), picture(r, "sprites/ad_badge.png"));
    text(f, android_->overlayCountdown(), centred(screen, 0, -300, 1000, 90), 56 * s, kGold);
    if (android_->overlay().kind == AdKind::Rewarded)
        text(f, desktop_text::rewardedEarlyCloseHint, centred(screen, 0, -400, 1000, 70), 40 * s, {1, 0.55f, 0.55f, 1});
    Rect close = closeControl(screen);
    Vector2 px;
    TextureHandle pill = picture(r, "sprites/panel_dark.png", &px);
    sliced(f, close, pill, px, 48, 40 * s, Color::white());
    quad(f, {close.x + 16 * s, close.y + 15 * s, 80 * s, 80 * s}, Color::white(), picture(r, "sprites/close.png"));
    // The icon ends 96 units in, so the label starts at 100 and stops 10 short of the right edge.
    text(f, desktop_text::closeLabel, {close.x + 100 * s, close.y, close.width - 110 * s, close.height}, 48 * s,
         Color::white());
}

void DesktopOverlay::drawAgreement(Frame& f, Renderer& r, Vector2 screen) {
    float s = unit(screen);
    quad(f, {0, 0, screen.x, screen.y}, {0, 0, 0, 0.6f});
    Rect panel = centred(screen, 0, 0, 940, 1040);
    Vector2 px;
    TextureHandle panelPicture = picture(r, "sprites/panel.png", &px);
    sliced(f, panel, panelPicture, px, 48, 56 * s, Color::white());
    text(f, desktop_text::agreementTitle, centred(screen, 0, 400, 860, 110), 60 * s, kInk);
    // The text area runs from 320 down to -280 units, between the title's lower edge at 345 and
    // the button's top at -315.
    text(f, android_->agreementText(), centred(screen, 0, 20, 820, 600), 42 * s, kInk, HAlign::Left, VAlign::Top, true);
    Rect button = closeControl(screen);
    TextureHandle green = picture(r, "sprites/button_green.png", &px);
    sliced(f, button, green, px, 36, 40 * s, Color::white());
    text(f, desktop_text::agreementCloseLabel, button, 52 * s, Color::white());
}

}  // namespace silk
