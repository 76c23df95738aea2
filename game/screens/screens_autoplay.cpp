// The built-in player on the screens after a level, and the driver of the placeholder level, which has
// nothing to play but its win and lose buttons: on the levels where it watches advertisements it loses twice first (the lose
// screen revives once, then goes back to the lobby), and wins on the next visit.

#include "game/screens/screens_autoplay.h"

#include <set>

#include "engine/core/world.h"
#include "game/core/save_data.h"
#include "game/platform/rewarded_button.h"
#include "game/screens/ad_ready_indicator.h"
#include "game/screens/lose_screen.h"
#include "game/screens/placeholder_level.h"
#include "game/screens/pointer.h"
#include "game/screens/win_screen_coins.h"
#include "game/screens/win_screen_skin.h"

namespace {

using Verdict = Autoplay::Verdict;

// What the player remembers of the current visit of a level scene.
struct Visit {
    double since = -1;           // when the visit began (unscaled time), to tell visits apart
    silk::ObjectId adTriedOn;    // the coin screen whose advertisement was tried
    int skinAdsTried = 0;
    int losses = 0;              // lose-screen openings seen
    bool loseUp = false;
    bool reviveTried = false;    // on this opening
    int loseTaps = 0;            // placeholder level: times its lose button was tapped
};

Visit& visit(const silk::App& app, const Autoplay& player) {
    static Visit v;
    const double since = const_cast<silk::App&>(app).world().clock().unscaledTime - player.secondsInScene(app);
    if (v.since < 0 || since > v.since + 1e-6) {
        v = Visit();
        v.since = since;
    }
    return v;
}

bool shown(const silk::GameObject* o) { return o && o->activeInHierarchy(); }
bool shown(const silk::Ref<silk::GameObject>& o) { return shown(o.get()); }

// A rewarded button that says a video is ready (one without the indicator is taken at its word).
bool adReady(const silk::GameObject& button) {
    const AdReadyIndicator* indicator = button.getComponent<AdReadyIndicator>();
    return !indicator || indicator->ready();
}

Verdict tap(silk::App& app, Autoplay& player, const silk::GameObject& o) {
    player.command(app, "tap-ui " + o.path());
    player.command(app, "frames 2");
    return Verdict::Continue;
}

Verdict wait(silk::App& app, Autoplay& player, const char* seconds = "0.25") {
    player.command(app, std::string("wait ") + seconds);
    return Verdict::Continue;
}

Verdict playCoins(silk::App& app, Autoplay& player, WinScreenCoins& screen, Visit& v) {
    silk::GameObject* rv = screen._rewardedButton.get();
    const bool wantsAd = screens_autoplay::watchesAdsOn(SaveData::globalLevelNumber) && v.adTriedOn != screen.id();
    if (wantsAd && shown(rv) && adReady(*rv)) {
        // Aim: wait for the needle to cross the five-fold zone.
        const Pointer* pointer = screen._pointer.get();
        if (pointer && pointer->coins != 500) {
            player.command(app, "frames 1");
            return Verdict::Continue;
        }
        v.adTriedOn = screen.id();
        return tap(app, player, *rv);
    }
    if (shown(screen._noThanksButton)) return tap(app, player, *screen._noThanksButton.get());
    return wait(app, player);
}

Verdict playSkin(silk::App& app, Autoplay& player, WinScreenSkin& screen, Visit& v) {
    silk::GameObject* rv = screen._rvButton.get();
    const bool wantsAd = screens_autoplay::watchesAdsOn(SaveData::globalLevelNumber) && screen.currentSkin &&
                         v.skinAdsTried < screen.currentSkin->rvCountToUnlock;
    if (wantsAd && shown(rv)) {
        if (!adReady(*rv)) return wait(app, player);  // the next video is on its way
        ++v.skinAdsTried;
        return tap(app, player, *rv);
    }
    if (shown(screen._noThanksButton)) return tap(app, player, *screen._noThanksButton.get());
    return wait(app, player);
}

Verdict playLose(silk::App& app, Autoplay& player, LoseScreen& screen, Visit& v) {
    if (!v.loseUp) {
        v.loseUp = true;
        ++v.losses;
        v.reviveTried = false;
    }
    if (v.losses == 1 && !v.reviveTried) {
        for (RewardedButton* revive : screen.gameObject().getComponentsInChildren<RewardedButton>()) {
            if (!adReady(revive->gameObject())) return wait(app, player);
            v.reviveTried = true;
            return tap(app, player, revive->gameObject());
        }
    }
    if (shown(screen._noThanksButton)) return tap(app, player, *screen._noThanksButton.get());
    return wait(app, player);
}

}  // namespace

namespace screens_autoplay {

std::optional<Verdict> play(silk::App& app, Autoplay& player) {
    silk::World& world = app.world();
    Visit& v = visit(app, player);
    if (app.platform().desktop().overlay().shown) return wait(app, player, "0.5");

    LoseScreen* lose = world.findObjectOfType<LoseScreen>();
    if (!lose) v.loseUp = false;
    if (lose) return playLose(app, player, *lose, v);
    if (WinScreenCoins* coins = world.findObjectOfType<WinScreenCoins>()) return playCoins(app, player, *coins, v);
    if (WinScreenSkin* skin = world.findObjectOfType<WinScreenSkin>()) return playSkin(app, player, *skin, v);
    return std::nullopt;
}

}  // namespace screens_autoplay

namespace {

// Far above a normal visit of the placeholder level, screens and advertisements included.
constexpr double kLevelGiveUpSeconds = 120;

Verdict playPlaceholderLevel(silk::App& app, Autoplay& player) {
    if (player.secondsInScene(app) > kLevelGiveUpSeconds) {
        player.fail("the placeholder level never led back to the lobby");
        return Verdict::Failed;
    }
    if (auto verdict = screens_autoplay::play(app, player)) return *verdict;

    silk::World& world = app.world();
    PlaceholderLevel* flow = world.findObjectOfType<PlaceholderLevel>();
    if (!flow) {
        player.fail("the placeholder level has no PlaceholderLevel");
        return Verdict::Failed;
    }
    // Won (the screens come), or on the way back to the lobby, or just arrived: nothing to tap.
    if (flow->won() || !shown(flow->_playScreen) || player.secondsInScene(app) < 1.0) return wait(app, player, "0.5");

    // The lose round is played once per level number in a run.
    static std::set<int> loseRoundsPlayed;
    Visit& v = visit(app, player);
    const int level = SaveData::globalLevelNumber;
    const bool loses = screens_autoplay::watchesAdsOn(level) && !loseRoundsPlayed.count(level) && v.loseTaps < 2;
    if (loses && ++v.loseTaps == 2) loseRoundsPlayed.insert(level);
    silk::GameObject* button = world.findByPath(loses ? "Canvas/PlayScreen/Lose" : "Canvas/PlayScreen/Win");
    if (!button) {
        player.fail("the placeholder level has no win or lose button");
        return Verdict::Failed;
    }
    return tap(app, player, *button);
}

}  // namespace

AUTOPLAY_SCENE("Level1", playPlaceholderLevel);
