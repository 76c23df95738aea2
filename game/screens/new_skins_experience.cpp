/*
 * Builds the offer once in onCreate, from the catalogue skins that are marked claimForRv and not
 * yet owned, and then waits for its object to be deactivated. Leaving goes through close, which
 * either activates the next screen or sets isGameStart. Each NewSkin entry is given its numbers
 * and the GlobalConfig while the pages are built, and needs them before UpdateSkinsViews can fill
 * in its name, stars and picture.
 */
#include "game/screens/new_skins_experience.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/global_config.h"
#include "game/screens/new_skin.h"
#include "game/screens/page_swiper.h"
#include "game/screens/skin_slots.h"
#include "game/screens/skins_pages.h"

SILK_COMPONENT(NewSkinsExperience);

void NewSkinsExperience::describe(silk::Describe<NewSkinsExperience>& d) {
    d.field("_pageSwiper", &NewSkinsExperience::_pageSwiper);
    d.field("_skinsPagesHolder", &NewSkinsExperience::_skinsPagesHolder);
    d.field("_skinsPagesTogglesHolder", &NewSkinsExperience::_skinsPagesTogglesHolder);
    d.field("_skinsPagePrefab", &NewSkinsExperience::_skinsPagePrefab);
    d.field("_skinPrefab", &NewSkinsExperience::_skinPrefab);
    d.field("_skinsPagesTogglePrefab", &NewSkinsExperience::_skinsPagesTogglePrefab);
    d.field("_noThanksButton", &NewSkinsExperience::_noThanksButton);
    d.field("_skillScreen", &NewSkinsExperience::_skillScreen);
    d.field("_globalConfig", &NewSkinsExperience::_globalConfig);
    d.op("UpdateSkinsViews", &NewSkinsExperience::UpdateSkinsViews);
}

void NewSkinsExperience::onCreate() {
    _globalConfig = world().findObjectOfType<GlobalConfig>();
    // Hidden here until showNoThanks brings it up after the delay.
    if (silk::GameObject* decline = _noThanksButton.get()) decline->setActive(false);
    GlobalConfig* global = _globalConfig.get();
    if (!global) silk::log::error(gameObject().path(), ": NewSkinsExperience finds no GlobalConfig in the scene; nothing to offer");

    std::vector<Skin> offered;
    if (global) {
        // Drops any trial skin from an earlier level. No catalogue index is -1, so it can't be
        // mistaken for a skin; NewSkin::OnClisk sets both values when one is taken.
        global->currentSkinNumber = -1;
        global->currentSkinRvCount = 0;
        for (const Skin& s : global->skins)
            if (s.claimForRv && !skin_slots::owned(s)) offered.push_back(s);
    }
    // Also the way out when there is no GlobalConfig; close can then still open the next screen,
    // but has no isGameStart to set.
    if (offered.empty()) {
        stopAllSequences();
        gameObject().setActive(false);
        // Switched off before it ever ran, so the switch-off did not reach onDisable.
        close();
        return;
    }

    skins_pages::Build build{*this, "NewSkinsExperience", _pageSwiper.get(), _skinsPagesHolder.get(),
                             _skinsPagesTogglesHolder.get(), _skinsPagePrefab, _skinPrefab, _skinsPagesTogglePrefab};
    skins_pages::build(build, offered, kSkinsPerPage, [&](silk::GameObject& made, const Skin& skin) {
        auto* entry = made.getComponent<NewSkin>();
        // An entry without NewSkin stays out of _skins, so later view updates pass it by.
        if (!entry) {
            silk::log::error(made.path(), ": the offered skin's template has no NewSkin");
            return;
        }
        entry->numberInSkinsConfig = skin.numberInCollection;
        entry->numberInSaveData = skin.numberInSaveData;
        entry->globalConfig = global;
        _skins.emplace_back(entry);
    });
    // Comes after the build, when the entries have the numbers and catalogue that UpdateView looks
    // up.
    UpdateSkinsViews();
}

void NewSkinsExperience::onStart() { startSequence(showNoThanks(), "ShowNoThanks"); }

silk::Sequence NewSkinsExperience::showNoThanks() {
    co_await silk::Seconds(kNoThanksDelay);
    if (silk::GameObject* decline = _noThanksButton.get()) decline->setActive(true);
}

void NewSkinsExperience::UpdateSkinsViews() {
    for (const auto& ref : _skins)
        if (NewSkin* entry = ref.get()) entry->UpdateView();
}

// The decline button and NewSkin::OnClisk only deactivate the object; this is where that turns
// into the hand-over.
void NewSkinsExperience::onDisable() { close(); }

void NewSkinsExperience::close() {
    // The level scene going away is no hand-over.
    if (gameObject().destroyRequested()) return;
    // With a next screen set, isGameStart is left as it is, so the level does not start behind
    // that screen.
    if (silk::GameObject* next = _skillScreen.get()) {
        next->setActive(true);
        return;
    }
    if (GlobalConfig* global = _globalConfig.get()) global->isGameStart = true;
}
