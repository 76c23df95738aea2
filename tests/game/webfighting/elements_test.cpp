// The elemental-web selector and its unlocks: it shows from elementsActivateLevel on with entry 0
// selected, each entry open or closed by the open rule, an advertisement (through the entry's rewarded
// button and the desktop Android side) unlocks an element for good or as a trial, a trial closes
// after a won level but not after a loss, the choice waits while a web is half shot, and the arrows
// scroll the strip. The new-skill screen offers the next locked element; the tutorial only stays on
// level 4.

#include <filesystem>

#include "engine/app/platform_services.h"
#include "engine/app/systems.h"
#include "engine/app/ui_commands.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/element_entry.h"
#include "game/core/save/save_data.h"
#include "game/webfighting/interface/elemental_web_element.h"
#include "game/webfighting/interface/elemental_web_list.h"
#include "game/webfighting/interface/new_skill.h"
#include "game/webfighting/interface/web_element_tutor.h"
#include "tests/game/webfighting/fight_fixture.h"

namespace {

using fighttest::EnemyPlan;
using fighttest::FightTest;
using fighttest::Json;
using fighttest::LevelPlan;
using fighttest::PointPlan;
using silk::Vector3;

// One index serves throughout: entry i, web i, its numberInSaveData and its slot in
// SaveData::globalElementsForRvOpened all mean the same element, so reordering this table shifts
// the meaning of the numbers in the tests below.
const char* kTypes[] = {"Default", "Lightning", "Fire", "Frost", "BlackHole", "Water"};

// The six webs: lightning from 5, fire from 10, frost from 12 once its advertisement was watched,
// black hole only by advertisement, water as a trial (open from 22).
Json sixWebs() {
    Json webs = Json::array();
    // 99 lies above the levels used here, so black hole can't open by level and an advertisement
    // is its one way in. Lightning's 5 and fire's 10 carry no advertisement flag and depend on the
    // level alone.
    const int levels[] = {0, 5, 10, 12, 99, 22};
    for (int i = 0; i < 6; ++i) {
        Json w = {{"webElementType", kTypes[i]}, {"numberInSaveData", i}, {"webColor", Json::array({1, 0.1 * i, 0, 1})},
                  {"activateLevel", levels[i]}};
        // The three flags sit on three different webs, so a single selector shows each kind of
        // advertisement button next to webs that have none.
        if (i == 3) w["activateForRv"] = true;
        if (i == 4) w["rvGet"] = true;
        if (i == 5) w["rvTry"] = true;
        webs.push_back(w);
    }
    return webs;
}

// Gives a square of the given size. Only x and y of the position are written; z is dropped, as an
// anchored position has two axes.
Json rect(Vector3 at, float size) {
    return {{"type", "RectTransform"}, {"fields", {{"sizeDelta", Json::array({size, size})}, {"anchoredPosition", Json::array({at.x, at.y})}}}};
}
// One entry of an event list as the scene data spells it: object id or path, component type,
// operation. A caller that needs a parameter adds "arg" itself, as the entry's tap does.
Json listener(const std::string& target, const std::string& component, const std::string& op) {
    return {{"target", target}, {"component", component}, {"op", op}};
}

// The selector along the bottom: six entries 260 apart, each with its cover and level, selection
// frame and advertisement button; arrows on both sides.
Json selector() {
    // The two arrays grow in step: entries holds the objects for the strip, refs the ids the list
    // component points to. Their common order is what makes elementalWebElements[i] the object
    // named Entry i.
    Json entries = Json::array(), refs = Json::array();
    for (int i = 0; i < 6; ++i) {
        const std::string id = "e" + std::to_string(i);
        // The tap passes true, so the operation selects the entry; the same operation without
        // selection is what the other entries go through when one is chosen.
        Json tap = listener(id, "ElementalWebElement", "SetSelected");
        tap["arg"] = true;
        // The positions run -390, -130, 130, 390, 650, 910, so the first four entries fit in the
        // selector's 1080 width (540 to each side) and the last two don't; scrolling by 520 brings
        // entry 5 to 390. The Rv button's two listeners run in order, analytics first and the
        // advertisement second, and the reward then comes back through OpenForRv. One test edits
        // this object by position (component 3 is ElementalWebElement), so add new components at
        // the end.
        entries.push_back(
            {{"id", id}, {"name", "Entry" + std::to_string(i)},
             {"components", Json::array({rect({-390.0f + 260.0f * i, 0, 0}, 220), {{"type", "Image"}},
                                         {{"type", "Button"}, {"fields", {{"onClick", Json::array({tap})}}}},
                                         {{"type", "ElementalWebElement"},
                                          {"fields", {{"webElementType", kTypes[i]}, {"_elementalWebList", "selector"}, {"_bgImage", id},
                                                      {"_fgClosed", id + "/Closed"}, {"_levelOpenText", id + "/Closed/Level"},
                                                      {"_selectedBorder", id + "/Border"}, {"_rewardedButton", id + "/Rv"},
                                                      {"_rvText", id + "/Rv/Label"}}}}})},
             {"children", Json::array({
                  {{"name", "Border"}, {"active", false}, {"components", Json::array({rect({}, 230)})}},
                  {{"name", "Closed"}, {"active", false}, {"components", Json::array({rect({}, 220)})},
                   {"children", Json::array({{{"name", "Level"}, {"components", Json::array({rect({}, 200), {{"type", "Text"}}})}}})}},
                  {{"name", "Rv"}, {"active", false},
                   {"components", Json::array({rect({0, -150, 0}, 120), {{"type", "Image"}},
                                               {{"type", "Button"}, {"fields", {{"onClick", Json::array({listener(id, "ElementalWebElement", "GetSkillUmeng"),
                                                                                                           listener(id + "/Rv", "RewardedButton", "ShowRewardedAd")})}}}},
                                               {{"type", "RewardedButton"},
                                                {"fields", {{"button", id + "/Rv"}, {"rewardReceivedEvent", Json::array({listener(id, "ElementalWebElement", "OpenForRv")})}}}}})},
                   {"children", Json::array({{{"name", "Label"}, {"components", Json::array({rect({}, 100), {{"type", "Text"}}})}}})}}})}});
        refs.push_back(id);
    }
    // The id comes from the name, and the list component refers to the arrows by these ids, so a
    // name other than "Left" ends up as "right".
    auto arrow = [](const std::string& name, float x, const std::string& op) {
        return Json{{"id", name == "Left" ? "left" : "right"}, {"name", name},
                    {"components", Json::array({rect({x, 0, 0}, 120), {{"type", "Image"}},
                                                {{"type", "Button"}, {"fields", {{"onClick", Json::array({listener("selector", "ElementalWebList", op)})}}}}})}};
    };
    // The entries hang under the strip while the arrows are its siblings, so a scroll moves the
    // entries and leaves the arrows in place. The strip must stay the selector's first child and
    // ElementalWebList its second component, since a test below reaches both by index.
    return {{"id", "canvas"}, {"name", "Canvas"}, {"components", Json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})},
            {"children", Json::array({{{"id", "selector"}, {"name", "Selector"},
                                       {"components", Json::array({{{"type", "RectTransform"}, {"fields", {{"anchorMin", Json::array({0.5, 0})}, {"anchorMax", Json::array({0.5, 0})}, {"sizeDelta", Json::array({1080, 300})}, {"anchoredPosition", Json::array({0, 400})}}}},
                                                                   {{"type", "ElementalWebList"},
                                                                    {"fields", {{"elementalWebElements", refs}, {"_elements", "strip"}, {"_leftArrow", "left"}, {"_rightArrow", "right"}}}}})},
                                       {"children", Json::array({{{"id", "strip"}, {"name", "Strip"}, {"components", Json::array({rect({}, 300)})}, {"children", entries}},
                                                                 arrow("Left", -480, "MoveLeft"), arrow("Right", 480, "MoveRight")})}}})}};
}

// Worlds come and go within one test, while SaveData is static and outlives them; that is how a
// test plays a later level of the same run. The pointers `list` and `hero` belong to the current
// world and are stale after nextLevel until openAt has run again.
class Elements : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        fullWorld();
    }
    // The services take themselves out of the world they serve, so they go first.
    void dropWorld() override {
        services_.reset();
        world.reset();
    }
    // A world with the whole frame (UI, the desktop Android side) instead of the fixture's physics only.
    void fullWorld() {
        dropWorld();
        // The new world is created inside the argument list, so it exists before the services bind
        // to it. They write under the fixture's folder, where the tests look for data/saves.kek.
        services_ = std::make_unique<silk::PlatformServices>(*(world = std::make_unique<silk::World>()), folder_ + "/data", false, nullptr);
        silk::installSystems(*world, services_.get());
    }
    // A fresh world at `level`, keeping what the save state holds (a later level of the same run).
    void nextLevel(int level) {
        fullWorld();
        // The log and the analytics record belong to the fixture and not to the world, so without
        // clearing them lines from the previous level would satisfy or break the checks on the
        // next one.
        log.clear();
        analytics.clear();
        SaveData::globalLevelNumber = level;
    }
    void openAt(int level, LevelPlan plan = {}, Json bar = selector()) {
        // The level has to be set before open(), because the selector decides at loading whether
        // it shows and which entries are closed.
        SaveData::globalLevelNumber = level;
        // `plan` is taken by value, so the webs, selector and services added here stay out of the
        // caller's plan, which can be passed in again without doubling them.
        plan.config["webElements"] = sixWebs();
        plan.extraObjects.push_back(std::move(bar));
        plan.extraObjects.push_back({{"template", "templates/platform_services.json"}});
        open(plan);
        // The argument includes inactive objects; below level 5 the selector is hidden and would
        // not be found otherwise.
        list = world->findObjectOfType<ElementalWebList>(true);
        // A fatal assertion in a helper returns from the helper only. Callers therefore wrap
        // openAt in ASSERT_NO_FATAL_FAILURE, or they would go on with a null list.
        ASSERT_TRUE(list);
    }
    ElementalWebElement* entry(int i) const { return list->elementalWebElements[static_cast<size_t>(i)].get(); }
    std::string entryPath(int i) const { return "Canvas/Selector/Strip/Entry" + std::to_string(i); }
    // A finger on the centre of the UI element, as the built-in player taps it.
    void tapUi(const std::string& path) {
        silk::Vector2 at;
        std::string error;
        ASSERT_TRUE(silk::findUiElement(*world, path, at, error)) << error;
        // The tap goes into the input script and takes effect as frames run; the two frames below
        // let callers check the result straight away.
        silk::Input::of(*world).script().tap(at.x, at.y);
        frames(*world, 2);
    }
    bool closed(int i) const { return shown(entryPath(i) + "/Closed"); }
    // Folds visibility and text into one string: a hidden button gives "-" whatever its label
    // holds, so each table cell below checks both at once.
    std::string button(int i) const {
        return shown(entryPath(i) + "/Rv") ? entry(i)->_rvText->text() : std::string("-");
    }
    std::vector<std::string> events() const { return analytics.events(); }

    std::unique_ptr<silk::PlatformServices> services_;
    ElementalWebList* list = nullptr;
};

TEST_F(Elements, SelectorShowsFromItsLevelWithEachEntryOpenOrClosed) {
    ASSERT_NO_FATAL_FAILURE(openAt(4));
    EXPECT_FALSE(shown("Canvas/Selector"));
    // The arrow's own flag is read here, because shown() would be false anyway under a hidden
    // selector and would prove nothing about the arrow.
    EXPECT_FALSE(world->findByPath("Canvas/Selector/Left")->activeSelf());
    EXPECT_EQ(hero->currentWebElement.webElementType, WebElementType::Default) << "below level 5 the plain web only";

    // Level 5 meets lightning's 5 but not fire's 10. Frost has no button until its level 12 is
    // reached; from then on the cover is gone and the button remains. Black hole offers "获得" (get)
    // at each of these levels, and water "试一试" (try it) until level 22 opens it for good and the
    // button goes.
    struct Case {
        int level;
        // Per entry: closed, and the advertisement button's text ("-" when hidden).
        bool closed[6];
        const char* button[6];
    } cases[] = {
        {5, {false, false, true, true, true, true}, {"-", "-", "-", "-", "获得", "试一试"}},
        {12, {false, false, false, false, true, true}, {"-", "-", "-", "获得", "获得", "试一试"}},
        {22, {false, false, false, false, true, false}, {"-", "-", "-", "获得", "获得", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        nextLevel(c.level);
        ASSERT_NO_FATAL_FAILURE(openAt(c.level));
        EXPECT_TRUE(shown("Canvas/Selector"));
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(closed(i), c.closed[i]);
            EXPECT_EQ(button(i), c.button[i]);
        }
        // Checked at all three levels, so the text is filled in even at 12 and 22, where fire is
        // open and its cover hidden.
        EXPECT_EQ(entry(2)->_levelOpenText->text(), "等级10");
        EXPECT_TRUE(shown(entryPath(0) + "/Border")) << "entry 0 starts selected";
        // The selected entry is enlarged to 1.2 and the others keep exactly 1, so the scale tells
        // the selection as well as the border does.
        EXPECT_NEAR(entry(0)->transform().localScale().x, 1.2f, 1e-5f);
        EXPECT_EQ(entry(1)->transform().localScale().x, 1.0f);
        EXPECT_EQ(hero->currentWebElement.webElementType, WebElementType::Default);
    }
}

// The debug screen opens every element through the entry type it knows, without knowing this level kind.
TEST_F(Elements, EveryEntryOpensThroughTheSharedEntryType) {
    ASSERT_NO_FATAL_FAILURE(openAt(5));
    // A precondition: water must start closed at level 5, or the loop at the end would pass
    // without SetOpened doing anything.
    ASSERT_TRUE(closed(5));
    const std::vector<ElementEntry*> entries = world->findObjectsOfType<ElementEntry>();
    EXPECT_EQ(entries.size(), 6u);
    for (ElementEntry* e : entries) e->SetOpened();
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(closed(i)) << i;
}

TEST_F(Elements, AdvertisementUnlocksForGoodAndSavesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(openAt(5));
    const std::string save = folder_ + "/data/saves.kek";
    // Removing the file first means that finding it later proves a save made by the unlock and not
    // one left from loading the level.
    std::filesystem::remove(save);
    tapUi(entryPath(4) + "/Rv");
    EXPECT_TRUE(services_->desktop().overlay().shown) << "the video plays";
    // Starting the video must not unlock anything; the slot is still false here and turns true
    // only after the video has run to its end.
    EXPECT_FALSE(SaveData::globalElementsForRvOpened[4]);
    runFor(*world, 3.2);  // the desktop video ends by itself, watched to the end
    EXPECT_TRUE(SaveData::globalElementsForRvOpened[4]);
    // The order follows the button: its analytics listener, then the advertisement, then the
    // unlock with the save slot as skill_id, here 4 for black hole.
    EXPECT_EQ(events(), (std::vector<std::string>{"get_skill", "rewardAd", "unlock_skill:skill_id:4"}));
    EXPECT_TRUE(std::filesystem::exists(save)) << "a web got for good is saved at once";
    EXPECT_FALSE(closed(4));
    EXPECT_EQ(button(4), "-");
    EXPECT_TRUE(shown(entryPath(4) + "/Border"));
    EXPECT_FALSE(shown(entryPath(0) + "/Border"));
    // The hero and the selector each keep a current element, so both are compared; an unlock that
    // reached only one of them would leave the picture and the shots in disagreement.
    EXPECT_EQ(hero->currentWebElement.webElementType, WebElementType::BlackHole);
    EXPECT_EQ(list->currentElement.webElementType, WebElementType::BlackHole);

    nextLevel(6);
    // At level 6 black hole's own 99 is still far off, so an open entry can come only from the
    // slot saved in the previous level.
    ASSERT_NO_FATAL_FAILURE(openAt(6));
    EXPECT_FALSE(closed(4)) << "open on every later level, whatever its level";
    EXPECT_EQ(button(4), "-");
}

TEST_F(Elements, TrialClosesAfterAWonLevelButNotAfterALoss) {
    LevelPlan plan;
    // The single enemy is the whole level, so putting it down further on is enough to win.
    plan.points = {PointPlan{{}, {EnemyPlan{"EnemyA", {0, 0, 8}, {{"_stay", true}}}}}};
    ASSERT_NO_FATAL_FAILURE(openAt(5, plan));
    const std::string save = folder_ + "/data/saves.kek";
    std::filesystem::remove(save);
    tapUi(entryPath(5) + "/Rv");
    runFor(*world, 3.2);
    // A trial uses the same slot array as a web got for good. What tells them apart is the web's
    // rvTry flag, and the visible differences are the missing immediate save and the reset at the
    // win.
    ASSERT_TRUE(SaveData::globalElementsForRvOpened[5]);
    EXPECT_FALSE(std::filesystem::exists(save)) << "a trial is saved with the rest, later";
    EXPECT_FALSE(closed(5)) << "open for this level";
    EXPECT_EQ(hero->currentWebElement.webElementType, WebElementType::Water);

    flow->Lose(0);
    ASSERT_TRUE(runUntil(*world, 1.0, [&] { return loseShown(); }));
    EXPECT_TRUE(SaveData::globalElementsForRvOpened[5]) << "a loss keeps the trial";
    // Retry carries on in the same world, which lets one run check the loss first and then the
    // win, with the trial still in place between them.
    flow->Retry();
    enemy("EnemyA")->EnableRagdoll(false, true);
    ASSERT_TRUE(runUntil(*world, 7.0, [&] { return winShown(); }));
    EXPECT_FALSE(SaveData::globalElementsForRvOpened[5]) << "the win ends the trial";

    nextLevel(6);
    // Water opens by level only at 22, so with its slot cleared it is closed again at 6 and the
    // trial is offered anew.
    ASSERT_NO_FATAL_FAILURE(openAt(6));
    EXPECT_TRUE(closed(5));
    EXPECT_EQ(button(5), "试一试");
}

TEST_F(Elements, HalfShotWebKeepsItsElement) {
    ASSERT_NO_FATAL_FAILURE(openAt(5));
    // A tie takes two webs. After the first one shotCount is 1 and a change of element is refused,
    // since the two halves would differ; at 2 the pair is complete and the same tap goes through.
    ASSERT_TRUE(shoot({2, 0, 5}));
    ASSERT_EQ(hero->shotCount, 1);
    tapUi(entryPath(1));
    // The line is logged even though the choice is refused, so it shows that the tap did reach the
    // entry and that the count was what held it back.
    EXPECT_TRUE(log.contains(silk::log::Level::Info, "element select, shot count = 1"));
    EXPECT_EQ(hero->currentWebElement.webElementType, WebElementType::Default);
    EXPECT_FALSE(shown(entryPath(1) + "/Border"));
    EXPECT_EQ(hero->shotCount, 1) << "a tap on the selector shoots nothing";

    ASSERT_TRUE(shoot({-2, 0, 5}));
    ASSERT_EQ(hero->shotCount, 2);
    tapUi(entryPath(1));
    EXPECT_EQ(hero->currentWebElement.webElementType, WebElementType::Lightning);
    EXPECT_TRUE(shown(entryPath(1) + "/Border"));
    EXPECT_FALSE(shown(entryPath(0) + "/Border"));
    EXPECT_EQ(entry(0)->transform().localScale().x, 1.0f);
}

// The selector answers only the entries it lists that name it, each once: an entry set up without
// it is reported and its choice reaches no hero; one listed twice is chosen once.
TEST_F(Elements, OnlyAnEntryThatNamesItsSelectorReachesTheHeroAndOnce) {
    Json bar = selector();
    Json& selectorObject = bar["children"][0];
    // Strip, then Entry2, then its component 3, ElementalWebElement: fire loses its link back to
    // the selector while the selector still lists it.
    selectorObject["children"][0]["children"][2]["components"][3]["fields"].erase("_elementalWebList");
    // Component 1 is ElementalWebList; its list now holds e1 twice, at index 1 and again at the
    // end.
    selectorObject["components"][1]["fields"]["elementalWebElements"].push_back("e1");
    // Level 12 is past fire's 10, so its entry is open and the tap below can't fail merely because
    // the entry is closed.
    ASSERT_NO_FATAL_FAILURE(openAt(12, {}, bar));
    EXPECT_TRUE(log.contains(silk::log::Level::Error, entryPath(2) + ": ElementalWebElement does not name Canvas/Selector, which lists it"));

    tapUi(entryPath(2));
    EXPECT_EQ(hero->currentWebElement.webElementType, WebElementType::Default) << "fire reaches no hero";
    EXPECT_EQ(list->currentElement.webElementType, WebElementType::Default);
    EXPECT_TRUE(shown(entryPath(0) + "/Border"));

    // Drops the lines from loading and from the tap on fire, so that the count at the end covers
    // the lightning tap alone.
    log.clear();
    tapUi(entryPath(1));
    EXPECT_EQ(hero->currentWebElement.webElementType, WebElementType::Lightning);
    EXPECT_FALSE(shown(entryPath(2) + "/Border"));
    // One selection: the tapped entry's line, and one for each of the five others as they unselect.
    EXPECT_EQ(log.count("element select, shot count = 0"), 6);
}

TEST_F(Elements, ArrowsScrollTheStripThroughThreePositions) {
    ASSERT_NO_FATAL_FAILURE(openAt(5));
    silk::GameObject* strip = world->findByPath("Canvas/Selector/Strip");
    const float x0 = strip->transform().localPosition().x;
    tapUi("Canvas/Selector/Right");
    EXPECT_TRUE(log.contains(silk::log::Level::Info, "right"));
    runFor(*world, 0.3);
    // One step is 260, the distance between two entries. With two steps the last entry moves from
    // 910 to 390, where entry 3 stands unscrolled, so three positions are enough.
    EXPECT_NEAR(strip->transform().localPosition().x, x0 - 260, 0.5f);
    EXPECT_EQ(list->_steps, 1);
    EXPECT_TRUE(shown("Canvas/Selector/Left"));
    EXPECT_TRUE(shown("Canvas/Selector/Right"));
    tapUi("Canvas/Selector/Right");
    runFor(*world, 0.3);
    EXPECT_EQ(list->_steps, 2);
    EXPECT_FALSE(shown("Canvas/Selector/Right")) << "no further right";
    // The two presses come without a pause for the slide. If the second one started from wherever
    // the strip happened to be, the strip would end short of x0 even though _steps reads 0.
    tapUi("Canvas/Selector/Left");
    tapUi("Canvas/Selector/Left");
    EXPECT_EQ(list->_steps, 0);
    EXPECT_FALSE(shown("Canvas/Selector/Left"));
    EXPECT_TRUE(shown("Canvas/Selector/Right"));
    runFor(*world, 0.3);
    EXPECT_NEAR(strip->transform().localPosition().x, x0, 0.5f) << "a new press completes the running slide first";

    // Opening an entry from the new-skill screen scrolls it into view first.
    for (auto [index, steps] : {std::pair{3, 0}, std::pair{4, 1}, std::pair{5, 2}}) {
        SCOPED_TRACE(index);
        // Only the world is renewed; slots opened in earlier rounds stay set. Each round picks an
        // index not used before, so its own slot still starts out locked.
        nextLevel(5);
        ASSERT_NO_FATAL_FAILURE(openAt(5));
        list->SetSelected(index);
        // Entries 0 to 3 fit without scrolling, so the steps are the index less 3 and not below 0:
        // 3 gives 0, 4 gives 1, 5 gives 2.
        EXPECT_EQ(list->_steps, steps);
        EXPECT_TRUE(SaveData::globalElementsForRvOpened[static_cast<size_t>(index)]);
        EXPECT_TRUE(shown(entryPath(index) + "/Border"));
    }
}

TEST_F(Elements, NewSkillScreenOffersTheNextLockedElement) {
    // The sprites are listed in save slot order, so slot 2, fire, shows the third one, coin.png.
    // The screen names "selector", which openAt appends after it, so that reference has to be
    // resolved across the whole set of objects.
    const Json screen = {{"id", "skill"}, {"name", "NewSkill"},
                         {"components", Json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"fields", {{"sortOrder", 40}}}},
                                                     {{"type", "NewSkill"},
                                                      {"fields", {{"_noThanksButton", "skill/NoThanks"}, {"_bgImage", "skill/Picture"},
                                                                  {"_elementalWebList", "selector"},
                                                                  {"_sprites", Json::array({"sprites/star.png", "sprites/key.png", "sprites/coin.png",
                                                                                            "sprites/lock.png", "sprites/chest_closed.png", "sprites/play.png"})}}}},
                                                     {{"type", "ClosableScreen"}}})},
                         {"children", Json::array({{{"name", "Picture"}, {"components", Json::array({rect({}, 400), {{"type", "Image"}}})}},
                                                   {{"name", "NoThanks"}, {"components", Json::array({rect({0, -400, 0}, 200), {{"type", "Image"}},
                                                                                                      {{"type", "Button"}, {"fields", {{"onClick", Json::array({listener("skill", "ClosableScreen", "Close")})}}}}})}}})}};
    // Marks lightning as taken, so the search passes slot 1 and stops at 2.
    SaveData::globalElementsForRvOpened[1] = true;
    LevelPlan plan;
    // The level starts without taking taps; it is the screen's task to turn this on when it closes
    // or finds nothing to offer.
    plan.isGameStart = false;
    plan.extraObjects = Json::array({screen});
    ASSERT_NO_FATAL_FAILURE(openAt(5, plan));
    auto* skill = world->findObjectOfType<NewSkill>();
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->_webElement.webElementType, WebElementType::Fire) << "the first locked slot from 1 on";
    EXPECT_EQ(skill->_bgImage->sprite().path(), "sprites/coin.png");
    EXPECT_FALSE(shown("NewSkill/NoThanks"));
    // 1.9 s is too early and 2.05 s is enough, which pins the button's delay to about 2 s without
    // depending on the exact frame.
    runFor(*world, 1.9);
    EXPECT_FALSE(shown("NewSkill/NoThanks"));
    runFor(*world, 0.15);
    EXPECT_TRUE(shown("NewSkill/NoThanks"));
    EXPECT_FALSE(global->isGameStart);

    // These two calls stand for the screen's advertisement button, which this set-up leaves out:
    // the analytics call comes first, then the reward, as on a selector entry.
    skill->GetSkillAnalysis();
    skill->OpenForRv();
    EXPECT_TRUE(SaveData::globalElementsForRvOpened[2]);
    EXPECT_EQ(hero->currentWebElement.webElementType, WebElementType::Fire);
    EXPECT_EQ(events(), (std::vector<std::string>{"get_window_skill", "unlock_skill:skill_id:2"}));
    tapUi("NewSkill/NoThanks");
    EXPECT_FALSE(shown("NewSkill"));
    EXPECT_TRUE(global->isGameStart) << "closing the screen hands the taps to the level";

    // Nothing left to offer: the screen goes at once and the level takes taps.
    for (size_t i = 1; i < 6; ++i) SaveData::globalElementsForRvOpened[i] = true;
    // Slots 1 to 5 are all set now and survive into the new world. Slot 0, the plain web, needs no
    // mark because the search starts at 1.
    nextLevel(5);
    ASSERT_NO_FATAL_FAILURE(openAt(5, plan));
    EXPECT_FALSE(shown("NewSkill"));
    EXPECT_TRUE(global->isGameStart);
}

TEST_F(Elements, TutorialStaysOnLevelFourOnly) {
    const Json tutor = {{"name", "Tutor"}, {"components", Json::array({{{"type", "WebElementTutor"}}})}};
    // The levels on either side of 4 are both tried, so a condition such as "up to 4" or "from 4
    // on" would fail here.
    for (auto [level, stays] : {std::pair{3, false}, std::pair{4, true}, std::pair{5, false}}) {
        SCOPED_TRACE(level);
        nextLevel(level);
        LevelPlan plan;
        plan.extraObjects = Json::array({tutor});
        ASSERT_NO_FATAL_FAILURE(openAt(level, plan));
        EXPECT_EQ(shown("Tutor"), stays);
    }
}

}  // namespace
