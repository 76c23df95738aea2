#pragma once
// What the desktop stand-in for the Android side shows on top of the game: a shown advertisement as a
// full-screen page (its title, the countdown, the early-close hint of a rewarded video, a close
// control) and the user-agreement dialog (its text and a button that closes it), in Chinese. A tap on
// the close control closes the advertisement early (a rewarded video then earns nothing), one on the
// dialog's button closes the dialog. While either is up, the UI beneath takes no fingers and counts
// as "pointer over UI". While an advertisement is up the game's audio is held (silent).
//
//   installSystems(world, &platform);                    // the app: in its place in the list
//   DesktopOverlay::install(world, platform.desktop());  // a test world

#include "engine/core/world.h"
#include "engine/render/types.h"

namespace silk {

class DesktopAndroid;
class Frame;
class Renderer;

class DesktopOverlay final : public WorldSystem {
public:
    // Above the game's own UI.
    static constexpr int kOverlayOrder = 1000;

    DesktopOverlay(World& world, DesktopAndroid& android);
    ~DesktopOverlay() override;
    DesktopOverlay(const DesktopOverlay&) = delete;
    DesktopOverlay& operator=(const DesktopOverlay&) = delete;

    // The world's overlay (owned by the world), made when it has none. The app's comes from its
    // system list (engine/app/systems.h).
    static DesktopOverlay& install(World& world, DesktopAndroid& android);
    static DesktopOverlay* find(const World& world);

    bool shown() const;
    bool advertisementShown() const;
    bool agreementShown() const;
    // The close control of whatever is on top, in pixels on a screen of that size.
    Rect closeControl(Vector2 screenPixels) const;

    // Draws whatever is shown (the render system's overlay calls it; tests call it with a frame).
    void draw(Frame& frame, Renderer& renderer, Vector2 screenPixels);

    void frameStart() override;
    void input() override;
    void frameEnd() override;

private:
    struct Pictures;
    void connect();
    // The game makes no sound while an advertisement covers it.
    void silenceWhileAdvertised();
    void drawAdvertisement(Frame& f, Renderer& r, Vector2 screen);
    void drawAgreement(Frame& f, Renderer& r, Vector2 screen);
    TextureHandle picture(Renderer& r, const char* path, Vector2* pixels = nullptr);

    World* world_;
    DesktopAndroid* android_;
    int overlay_ = -1;
    bool armed_ = false;  // the finger went down on the close control
    bool silenced_ = false;
    Renderer* renderer_ = nullptr;
    struct Loaded {
        const char* path;
        TextureHandle texture;
        Vector2 pixels;
    };
    std::vector<Loaded> pictures_;
};

}  // namespace silk
