// The built-in player in the lobby's skins collection: open it, go to the page of the skin it wants,
// buy or select that skin with a tap, and come back, all through the same taps and swipes as a finger.

#include <vector>

#include "engine/app/desktop_overlay.h"
#include "engine/core/world.h"
#include "game/core/autoplay_toolkit.h"
#include "game/core/save/save_data.h"
#include "game/screens/buy_skin_button.h"
#include "game/screens/page_swiper.h"
#include "game/screens/screens_autoplay.h"
#include "game/screens/skin_in_skins_collection.h"
#include "game/screens/skin_slots.h"
#include "game/screens/skins_collection.h"
#include "game/screens/skins_collection_button.h"

namespace {

using namespace autoplay;

struct LobbyVisit {
    bool done = false;   // back from the collection, or nothing to do there this visit
    bool acted = false;  // bought or selected
    silk::Ref<SkinInSkinsCollection> target;
};

bool affordable(const SkinInSkinsCollection& entry) {
    const BuySkinButton* buy = entry._buttonCoins.get();
    return buy && shown(&buy->gameObject()) && SaveData::globalMoneyCount >= entry._skin.coinsCountToUnlock;
}

// The skin to buy (the first it can afford) or, failing that, an owned one other than the selected.
SkinInSkinsCollection* pick(const SkinsCollection& panel) {
    std::vector<SkinInSkinsCollection*> owned;
    for (const auto& ref : panel._skins) {
        SkinInSkinsCollection* entry = ref.get();
        if (!entry) continue;
        if (affordable(*entry)) return entry;
        if (skin_slots::progressOf(entry->numberInSaveData) >= skin_slots::kOwned &&
            entry->numberInSkinsConfig != SaveData::globalLastSkinNumber)
            owned.push_back(entry);
    }
    if (owned.empty()) return nullptr;
    return owned[static_cast<size_t>(SaveData::globalLevelNumber) % owned.size()];
}

int pageOf(const SkinsCollection& panel, const SkinInSkinsCollection& entry) {
    for (size_t i = 0; i < panel._skins.size(); ++i)
        if (panel._skins[i].get() == &entry) return static_cast<int>(i) / SkinsCollection::kSkinsPerPage + 1;
    return 1;
}

silk::GameObject* backButton(const SkinsCollection& panel) {
    silk::Transform* back = panel.gameObject().transform().find("Footer/Back");
    return back ? &back->gameObject() : nullptr;
}

}  // namespace

namespace screens_autoplay {

std::optional<Verdict> playCollection(silk::World& world, Autoplay& player) {
    LobbyVisit& v = player.memory<LobbyVisit>();
    SkinsCollection* panel = world.findObjectOfType<SkinsCollection>(true);
    if (!panel || v.done) return std::nullopt;
    if (const silk::DesktopOverlay* overlay = silk::DesktopOverlay::find(world); overlay && overlay->advertisementShown())
        return wait(player, "0.5");

    if (!shown(&panel->gameObject())) {
        const SkinsCollectionButton* button = world.findObjectOfType<SkinsCollectionButton>();
        if (!shopsOn(SaveData::globalLevelNumber) || !button) {
            v.done = true;
            return std::nullopt;
        }
        return tap(player, button->gameObject());
    }

    // The coin offer is up (a price it could not pay after all): decline it once it may.
    if (shown(panel->_tipsScreen)) {
        if (shown(panel->_noThanksButton)) return tap(player, *panel->_noThanksButton.get());
        return wait(player);
    }
    silk::GameObject* back = backButton(*panel);
    if (!v.acted) {
        SkinInSkinsCollection* target = v.target ? v.target.get() : pick(*panel);
        v.target = target;
        const PageSwiper* swiper = panel->_pageSwiper.get();
        if (target && swiper) {
            if (swiper->gliding()) return wait(player);
            const int page = pageOf(*panel, *target);
            if (page != swiper->currentPage) {
                // Pull the strip left for a later page, right for an earlier one.
                silk::Transform* viewport = swiper->transform().parent();
                const silk::GameObject& area = viewport ? viewport->gameObject() : swiper->gameObject();
                return swipe(world, player, area, page > swiper->currentPage ? -600.0f : 600.0f);
            }
            v.acted = true;
            if (affordable(*target)) return tap(player, target->_buttonCoins->gameObject());
            return tap(player, target->gameObject());
        }
        v.acted = true;
    }
    if (!back) {
        player.fail("the skins collection has no Footer/Back button to leave by");
        return Verdict::Failed;
    }
    v.done = true;
    return tap(player, *back);
}

}  // namespace screens_autoplay
