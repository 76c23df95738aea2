// The built-in player on the screens after a level.

#include "game/screens/screens_autoplay.h"

#include "engine/app/desktop_overlay.h"
#include "engine/core/world.h"
#include "game/core/autoplay_toolkit.h"
#include "game/core/save/save_data.h"
#include "game/platform/rewarded_button.h"
#include "game/screens/ad_ready_indicator.h"
#include "game/screens/chests_screen.h"
#include "game/screens/lose_screen.h"
#include "game/screens/new_skins_experience.h"
#include "game/screens/new_skin.h"
#include "game/screens/pointer.h"
#include "game/screens/rewarded_chest.h"
#include "game/screens/win_screen_coins.h"
#include "game/screens/win_screen_skin.h"

namespace {

using namespace autoplay;

// What the player remembers of the current visit of a level scene.
struct Visit {
    silk::ObjectId adTriedOn;    // the coin screen whose advertisement was tried
    int skinAdsTried = 0;
    int losses = 0;              // lose-screen openings seen
    bool loseUp = false;
    bool reviveTried = false;    // on this opening
    bool offerTried = false;     // the advertisement of an offered skin
    int keyAdsTried = 0;         // advertisements for more keys on the chests screen
};

Visit& visit(Autoplay& player) { return player.memory<Visit>(); }

// A rewarded button that says a video is ready (one without the indicator is taken at its word).
bool adReady(const silk::GameObject& button) {
    const AdReadyIndicator* indicator = button.getComponent<AdReadyIndicator>();
    return !indicator || indicator->ready();
}

Verdict playCoins(Autoplay& player, WinScreenCoins& screen, Visit& v) {
    silk::GameObject* rv = screen._rewardedButton.get();
    const bool wantsAd = screens_autoplay::watchesAdsOn(SaveData::globalLevelNumber) && v.adTriedOn != screen.id();
    if (wantsAd && shown(rv) && adReady(*rv)) {
        // Aim: wait for the needle to cross the five-fold zone.
        const Pointer* pointer = screen._pointer.get();
        if (pointer && pointer->coins != 500) {
            player.command("frames 1");
            return Verdict::Continue;
        }
        v.adTriedOn = screen.id();
        return tap(player, *rv);
    }
    if (shown(screen._noThanksButton)) return tap(player, *screen._noThanksButton.get());
    return wait(player);
}

Verdict playSkin(Autoplay& player, WinScreenSkin& screen, Visit& v) {
    silk::GameObject* rv = screen._rvButton.get();
    const bool wantsAd = screens_autoplay::watchesAdsOn(SaveData::globalLevelNumber) && screen.currentSkin &&
                         v.skinAdsTried < screen.currentSkin->rvCountToUnlock;
    if (wantsAd && shown(rv)) {
        if (!adReady(*rv)) return wait(player);  // the next video is on its way
        ++v.skinAdsTried;
        return tap(player, *rv);
    }
    if (shown(screen._noThanksButton)) return tap(player, *screen._noThanksButton.get());
    return wait(player);
}

Verdict playLose(Autoplay& player, LoseScreen& screen, Visit& v) {
    if (!v.loseUp) {
        v.loseUp = true;
        ++v.losses;
        v.reviveTried = false;
    }
    if (v.losses == 1 && !v.reviveTried) {
        for (RewardedButton* revive : screen.gameObject().getComponentsInChildren<RewardedButton>()) {
            if (!adReady(revive->gameObject())) return wait(player);
            v.reviveTried = true;
            return tap(player, revive->gameObject());
        }
    }
    if (shown(screen._noThanksButton)) return tap(player, *screen._noThanksButton.get());
    return wait(player);
}

// On the levels where it watches advertisements it tries the first offered skin whose video is
// ready; otherwise it declines once the button shows.
Verdict playOffer(Autoplay& player, NewSkinsExperience& offer, Visit& v) {
    if (screens_autoplay::watchesAdsOn(SaveData::globalLevelNumber) && !v.offerTried) {
        for (const auto& ref : offer._skins) {
            const NewSkin* entry = ref.get();
            const RewardedButton* button = entry ? entry->gameObject().getComponentInChildren<RewardedButton>() : nullptr;
            if (!button || !shown(&button->gameObject()) || !adReady(button->gameObject())) continue;
            v.offerTried = true;
            return tap(player, button->gameObject());
        }
    }
    if (shown(offer._noThanksButton)) return tap(player, *offer._noThanksButton.get());
    return wait(player);
}

// A key per chest, one chest at a time (the next once the last one has opened); with the keys gone it
// watches up to three advertisements for more on its advertisement levels, or leaves by the no-thanks
// button. After the ninth chest the screen goes on by itself.
Verdict playChests(Autoplay& player, ChestsScreen& screen, Visit& v) {
    for (const auto& ref : screen._chests)
        if (const RewardedChest* chest = ref.get(); chest && chest->isInvoking("ClaimReward")) return wait(player);
    if (screen.keysCount > 0) {
        for (const auto& ref : screen._chests) {
            const RewardedChest* chest = ref.get();
            const silk::ui::Image* closed = chest ? chest->_chestImage.get() : nullptr;
            if (closed && shown(&closed->gameObject())) return tap(player, closed->gameObject());
        }
        return wait(player);
    }
    if (screen._chestsOpened >= ChestsScreen::kChests) return wait(player);
    silk::GameObject* more = screen._get3Button.get();
    if (screens_autoplay::watchesAdsOn(SaveData::globalLevelNumber) && v.keyAdsTried < 3 && shown(more)) {
        if (!adReady(*more)) return wait(player);
        ++v.keyAdsTried;
        return tap(player, *more);
    }
    if (shown(screen._noThanksButton)) return tap(player, *screen._noThanksButton.get());
    return wait(player);
}

}  // namespace

namespace screens_autoplay {

std::optional<Verdict> play(silk::World& world, Autoplay& player) {
    Visit& v = visit(player);
    // The desktop Android side's advertisement covers the game; it closes by itself.
    if (const silk::DesktopOverlay* overlay = silk::DesktopOverlay::find(world); overlay && overlay->advertisementShown())
        return wait(player, "0.5");

    if (NewSkinsExperience* offer = world.findObjectOfType<NewSkinsExperience>()) return playOffer(player, *offer, v);
    if (ChestsScreen* chests = world.findObjectOfType<ChestsScreen>()) return playChests(player, *chests, v);
    LoseScreen* lose = world.findObjectOfType<LoseScreen>();
    if (!lose) v.loseUp = false;
    if (lose) return playLose(player, *lose, v);
    if (WinScreenCoins* coins = world.findObjectOfType<WinScreenCoins>()) return playCoins(player, *coins, v);
    if (WinScreenSkin* skin = world.findObjectOfType<WinScreenSkin>()) return playSkin(player, *skin, v);
    return std::nullopt;
}

}  // namespace screens_autoplay
