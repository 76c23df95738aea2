// Skins: the looks a rig can wear, which hero controller follows a model change, how GlobalConfig
// dresses the scene on creation, and the shipped catalogue.

#include <algorithm>
#include <set>

#include "engine/core/describe.h"
#include "game/core/global_config.h"
#include "game/core/hero_model_switch.h"
#include "game/core/spider_skins.h"
#include "tests/game/core/core_fixture.h"

namespace {

using coretest::CoreTest;

// Stands in for the real hero controllers: remembers which switches it received.
class FakeHero : public HeroModelSwitch {
public:
    // The catalogue of calls below is checked against this number: of the active controllers, the
    // one with the lowest rank gets the switch, so tests set it per object to choose who wins.
    int rank = 30;  // a web-fighting shooter's
    // One entry per switch received, in order, so a test can tell a repeated switch from a single
    // one.
    std::vector<std::string> calls;

    // Describing rank lets scene text set it through "fields"; calls is left out because only the
    // overrides below fill it.
    static void describe(silk::Describe<FakeHero>& d) {
        d.base<HeroModelSwitch>();
        d.field("rank", &FakeHero::rank);
    }
    int modelSwitchRank() const override { return rank; }
    void EnableSpiderMan() override { calls.push_back("SpiderMan"); }
    void EnableSpiderPig() override { calls.push_back("SpiderPig"); }
    void EnableHuggyWuggy() override { calls.push_back("HuggyWuggy"); }
};
// Makes the type known by name, so the scene texts below can say "type": "FakeHero".
SILK_COMPONENT(FakeHero);

// One rig as a bare JSON object, ready to be joined to others with commas. Its fields point at the
// models by id ("man") and at their parts by id and path ("man/Hat"). Only the SpiderMan model
// starts active and the five suit parts start hidden, so an undressed rig reads as "SpiderMan" in
// look().
const char* kRig = R"(
    {"id": "rig", "name": "Rig", "components": [{"type": "SpiderSkins", "fields": {
        "_spiderMan": "man", "_spiderPig": "pig", "_huggyWuggy": "huggy", "_spiderRenderer": "man/Body",
        "_defaultMaterial": "default", "_defaultRedBlackMaterial": "redBlack",
        "_defaultYellowBlueMaterial": "yellowBlue", "_armorMK2Material": "armor", "_negativMaterial": "negativ",
        "_noirMaterial": "noir", "_punkMaterial": "punk", "_scarletMaterial": "scarlet",
        "_shupalsMaterial": "shupals", "_undiesMaterial": "undies", "_wrestlerSuitMaterial": "wrestler",
        "_noirObjects": ["man/Hat", "man/Coat"], "_punkObjects": ["man/Jacket"],
        "_shupalsObjects": ["man/Cape"], "_undiesObjects": ["man/Shorts"]}}],
     "children": [
        {"id": "man", "name": "SpiderMan", "children": [{"name": "Body"}, {"name": "Hat", "active": false},
            {"name": "Coat", "active": false}, {"name": "Jacket", "active": false},
            {"name": "Cape", "active": false}, {"name": "Shorts", "active": false}]},
        {"id": "pig", "name": "SpiderPig", "active": false},
        {"id": "huggy", "name": "HuggyWuggy", "active": false}]})";

// Takes objects already separated by commas, with no comma at either end, and puts them in the
// list a scene text needs.
std::string sceneWith(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// Scene fixture for the tests below. A test sets the SaveData globals it needs first, then calls
// build(), because GlobalConfig reads them while the scene is being created; after that it works
// through rig and compares look().
class Looks : public CoreTest {
protected:
    void build(const std::string& text) {
        silk::LoadReport report;
        auto scene = silk::loadSceneText(text, "looks.json", "Looks", report);
        ASSERT_TRUE(scene) << report.summary();
        // The world takes the scene over here, so the rig has to be looked up in the world
        // afterwards.
        world.attachScene(std::move(scene));
        rig = world.findObjectOfType<SpiderSkins>(true);
        ASSERT_NE(rig, nullptr);
    }
    // Reads the object's own flag, not whether its parents are active: a jacket left on under a
    // hidden model still counts as shown. A path that finds nothing fails the test and reads as
    // hidden, so the null is not followed.
    bool shown(const char* path) const {
        silk::GameObject* g = world.findByPath(path);
        EXPECT_NE(g, nullptr) << path;
        return g && g->activeSelf();
    }
    // The active model and the suit parts shown, as one line.
    std::string look() const {
        std::string out;
        // Models are joined without a separator, so two left active together would give
        // "SpiderManSpiderPig" and match no expected look.
        for (const char* model : {"SpiderMan", "SpiderPig", "HuggyWuggy"})
            if (shown((std::string("Rig/") + model).c_str())) out += model;
        // Parts are checked whichever model is active. This is how "SpiderPig" after Punk also
        // proves that the jacket was switched off.
        for (const char* part : {"Hat", "Coat", "Jacket", "Cape", "Shorts"})
            if (shown((std::string("Rig/SpiderMan/") + part).c_str())) out += std::string(" ") + part;
        return out;
    }

    silk::World world;
    // Points into the world, which owns the component; null until build() has found it.
    SpiderSkins* rig = nullptr;
};

// One look with the state expected after switching to it from Punk.
struct LookCase {
    SpiderSkinType type;
    const char* look;
    const char* material;  // after starting from Punk; SpiderPig and HuggyWuggy keep "punk"
};

// GoogleTest finds this overload by the argument's type and prints the case in words instead of as
// raw bytes.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.look << " / " << c.material; }

class EveryLook : public Looks, public ::testing::WithParamInterface<LookCase> {};

// Punk is the starting point because it leaves both a part and a material behind. Going to Noir,
// for example, must turn "SpiderMan Jacket" into "SpiderMan Hat Coat" and "punk" into "noir". The
// Punk case itself checks that setting the same look twice changes nothing.
TEST_P(EveryLook, AppliesItsModelMaterialAndPartsAndHidesThePrevious) {
    build(sceneWith(kRig));
    rig->SetSkin(SpiderSkinType::Punk);
    ASSERT_EQ(look(), "SpiderMan Jacket");
    rig->SetSkin(GetParam().type);
    EXPECT_EQ(look(), GetParam().look);
    EXPECT_EQ(rig->suitMaterial(), GetParam().material);
}

INSTANTIATE_TEST_SUITE_P(
    AllThirteen, EveryLook,
    ::testing::Values(LookCase{SpiderSkinType::Default, "SpiderMan", "default"},
                      LookCase{SpiderSkinType::ArmorMK2, "SpiderMan", "armor"},
                      LookCase{SpiderSkinType::Negativ, "SpiderMan", "negativ"},
                      LookCase{SpiderSkinType::Noir, "SpiderMan Hat Coat", "noir"},
                      LookCase{SpiderSkinType::Punk, "SpiderMan Jacket", "punk"},
                      LookCase{SpiderSkinType::Scarlet, "SpiderMan", "scarlet"},
                      LookCase{SpiderSkinType::Shupals, "SpiderMan Cape", "shupals"},
                      LookCase{SpiderSkinType::Undies, "SpiderMan Shorts", "undies"},
                      LookCase{SpiderSkinType::WrestlerSuit, "SpiderMan", "wrestler"},
                      LookCase{SpiderSkinType::SpiderPig, "SpiderPig", "punk"},
                      LookCase{SpiderSkinType::HuggyWuggy, "HuggyWuggy", "punk"},
                      LookCase{SpiderSkinType::DefaultRedBlack, "SpiderMan", "redBlack"},
                      LookCase{SpiderSkinType::DefaultYellowBlue, "SpiderMan", "yellowBlue"}),
    [](const ::testing::TestParamInfo<LookCase>& i) {
        // The enum value is the index into the name table, so each case runs under its look's
        // name. GoogleTest needs these names to be unique and made of letters, digits or
        // underscores.
        return std::string(silk::EnumNames<SpiderSkinType>::names[static_cast<int>(i.param.type)]);
    });

TEST_F(Looks, ValueOutsideTheLooksOnlyHidesTheSuitParts) {
    build(sceneWith(std::string(kRig) + R"(, {"name": "Hero", "components": [{"type": "FakeHero"}]})"));
    rig->SetSkin(SpiderSkinType::Noir);
    auto* hero = world.findObjectOfType<FakeHero>();
    // Dressing the rig in Noir has already recorded a "SpiderMan" switch; without clearing it the
    // empty check below would fail.
    hero->calls.clear();
    silk::log::Capture log;
    // 13 belongs to no look. The hat and coat go, but the model and the "noir" material stay and
    // the hero is not told of a switch.
    rig->SetSkin(static_cast<SpiderSkinType>(13));
    EXPECT_EQ(look(), "SpiderMan");
    EXPECT_EQ(rig->suitMaterial(), "noir");
    EXPECT_TRUE(hero->calls.empty());
    EXPECT_TRUE(log.contains(silk::log::Level::Warning, "no look with the value 13"));
}

TEST_F(Looks, OnlyTheFirstActiveControllerByRankFollowsTheModel) {
    // Listed against their rank, so the file order cannot be what decides.
    build(sceneWith(std::string(kRig) + R"(,
        {"name": "Shooter", "components": [{"type": "FakeHero", "fields": {"rank": 3}}]},
        {"name": "Climber", "components": [{"type": "FakeHero", "fields": {"rank": 2}}]},
        {"name": "Lobby", "active": false, "components": [{"type": "FakeHero", "fields": {"rank": 0}}]})"));
    // Looks heroes up by path, which also reaches Lobby while it is inactive.
    auto hero = [&](const char* name) { return world.findByPath(name)->getComponent<FakeHero>(); };

    rig->SetSkin(SpiderSkinType::SpiderPig);
    rig->SetSkin(SpiderSkinType::HuggyWuggy);
    // Scarlet is a suit on the SpiderMan model, so the controller hears "SpiderMan", not the
    // suit's name.
    rig->SetSkin(SpiderSkinType::Scarlet);
    EXPECT_EQ(hero("Climber")->calls, (std::vector<std::string>{"SpiderPig", "HuggyWuggy", "SpiderMan"}));
    EXPECT_TRUE(hero("Shooter")->calls.empty());
    EXPECT_TRUE(hero("Lobby")->calls.empty());

    // Lobby has the lowest rank, 0, but was passed over while inactive. Once active it takes the
    // next switch from Climber, so the choice has to be made anew at each switch and not
    // remembered.
    world.findByPath("Lobby")->setActive(true);
    rig->SetSkin(SpiderSkinType::SpiderPig);
    EXPECT_EQ(hero("Lobby")->calls, (std::vector<std::string>{"SpiderPig"}));
    // Still the three calls from before: the switch went to Lobby alone.
    EXPECT_EQ(hero("Climber")->calls.size(), 3u);
}

TEST_F(Looks, WithoutAnyControllerTheModelsStillSwitch) {
    build(sceneWith(kRig));
    rig->SetSkin(SpiderSkinType::HuggyWuggy);
    EXPECT_EQ(look(), "HuggyWuggy");
}

// GlobalConfig in a scene: a small catalogue of four entries.
const char* kConfig = R"(
    {"name": "Config", "components": [{"type": "GlobalConfig", "fields": {%OPEN%
        "skinsCollectionOpenLevel": 2,
        "skins": [
          {"skinType": "Default", "name": "经典", "numberInSaveData": 0, "numberInCollection": 0},
          {"skinType": "Noir", "name": "暗影", "numberInSaveData": 1, "numberInCollection": 1},
          {"skinType": "SpiderPig", "name": "猪", "numberInSaveData": 2, "numberInCollection": 2},
          {"skinType": "Undies", "name": "短裤", "numberInSaveData": 3, "numberInCollection": 3}]}}]})";

// Fills the %OPEN% mark, six characters long, with the openAllSkins field or with nothing. The
// inserted field carries its own comma because another field follows it.
std::string config(bool openAll = false) {
    std::string text = kConfig;
    text.replace(text.find("%OPEN%"), 6, openAll ? R"("openAllSkins": true,)" : "");
    return text;
}

TEST_F(Looks, ConfigDressesEveryRigOnCreationEvenWhenListedFirst) {
    SaveData::globalLastSkinNumber = 1;  // Noir
    // The config comes before the rigs and the hero, and the second rig starts hidden.
    std::string secondRig = kRig;
    // Derives the second rig by renaming its ids, its own name and the paths that start from
    // "man". Each pattern includes the opening quote and the character after the word, so the
    // replacement no longer matches and the inner loop ends: "man" in quotes becomes "man2" in
    // quotes. The model names stay, which keeps paths such as Rig2/SpiderMan/Hat valid.
    for (auto [from, to] : {std::pair<std::string, std::string>{"\"rig\"", "\"rig2\""}, {"\"Rig\"", "\"Rig2\""},
                            {"\"man\"", "\"man2\""}, {"\"man/", "\"man2/"}, {"\"pig\"", "\"pig2\""},
                            {"\"huggy\"", "\"huggy2\""}})
        for (size_t at; (at = secondRig.find(from)) != std::string::npos;) secondRig.replace(at, from.size(), to);
    // The first "components" belongs to the root object, so this hides the whole second rig and
    // not one of its children.
    secondRig.insert(secondRig.find("\"components\""), R"("active": false, )");
    build(sceneWith(config() + "," + kRig + "," + secondRig +
                    R"(, {"name": "Hero", "components": [{"type": "FakeHero", "fields": {"rank": 0}}]})"));

    EXPECT_EQ(look(), "SpiderMan Hat Coat");
    auto* hidden = world.findByPath("Rig2")->getComponent<SpiderSkins>();
    EXPECT_EQ(hidden->suitMaterial(), "noir");
    EXPECT_TRUE(world.findByPath("Rig2/SpiderMan/Hat")->activeSelf());
    EXPECT_EQ(world.findObjectOfType<GlobalConfig>()->_spiderSkins.size(), 2u);
    // One call for each of the two rigs dressed, the hidden one included.
    EXPECT_EQ(world.findObjectOfType<FakeHero>()->calls, (std::vector<std::string>{"SpiderMan", "SpiderMan"}));
}

// The selected skin would show the pig and the forced look the jacket. Creating the scene applies
// neither, so the rig keeps its plain model.
TEST_F(Looks, LookForcedFromTheDebugScreenIsNotReplacedByTheSelectedSkin) {
    SaveData::globalLastSkinNumber = 2;  // SpiderPig
    SaveData::globalLastSelectedSpidermaterial = static_cast<int>(SpiderSkinType::Punk);
    build(sceneWith(config() + "," + kRig));
    EXPECT_EQ(look(), "SpiderMan");
    EXPECT_EQ(rig->suitMaterial(), "");
}

TEST_F(Looks, ChangeMaterialAppliesTheEntrysLookAndRefusesIndexesOutsideTheCatalogue) {
    build(sceneWith(config() + "," + kRig));
    auto* cfg = world.findObjectOfType<GlobalConfig>();
    // The argument is an index into the catalogue, not a look's enum value: entry 3 is Undies,
    // hence the shorts.
    cfg->ChangeMaterial(3);
    EXPECT_EQ(look(), "SpiderMan Shorts");
    silk::log::Capture log;
    // 4 is the first index past the four entries and -1 lies below them; each refusal logs its own
    // line, which gives the count of 2.
    cfg->ChangeMaterial(4);
    cfg->ChangeMaterial(-1);
    EXPECT_EQ(log.count("the rigs keep their look"), 2);
    EXPECT_EQ(look(), "SpiderMan Shorts");
}

TEST_F(Looks, SelectedSkinOutsideTheCatalogueLeavesTheRigAsItIs) {
    SaveData::globalLastSkinNumber = 40;
    // Has to exist before build(), since the selected skin is applied, and refused, while the
    // scene is being created.
    silk::log::Capture log;
    build(sceneWith(config() + "," + kRig));
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "ChangeMaterial(40)"));
    EXPECT_EQ(look(), "SpiderMan");
}

TEST_F(Looks, CatalogueEntriesOutOfPlaceAreReported) {
    std::string text = config();
    // The lengths 23 and 21 cover the whole matched text including its digit, so each edit swaps
    // one number and leaves the JSON valid.
    text.replace(text.find(R"("numberInCollection": 2)"), 23, R"("numberInCollection": 5)");
    text.replace(text.find(R"("numberInSaveData": 3)"), 21, R"("numberInSaveData": 13)");
    silk::log::Capture log;
    build(sceneWith(text + "," + kRig));
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "skins[2] (\"猪\") has numberInCollection 5, not its index 2"));
    EXPECT_TRUE(log.contains(silk::log::Level::Error, "skins[3] (\"短裤\") has numberInSaveData 13, outside 0..12"));
}

TEST_F(Looks, OpenAllSkinsOwnsEverySlotOfAnyLengthAndTheNextSaveKeepsIt) {
    // Five slots with mixed values, some full, some part way, some at zero: every one must end at
    // 10, and the vectors must keep their length of five.
    SaveData::globalSkinsProgress = {10.0f, 0.4f, 0.0f, 0.0f, 0.0f};
    SaveData::globalSkinsRvProgress = {0, 1, 2, 3, 4};
    build(sceneWith(config(true) + "," + kRig));
    EXPECT_EQ(SaveData::globalSkinsProgress, std::vector<float>(5, 10.0f));
    EXPECT_EQ(SaveData::globalSkinsRvProgress, std::vector<int>(5, 10));

    // Saves and reads the record back, which shows that the filled progress reached the stored
    // save and not just the globals.
    SaveSystem::Save();
    auto saved = savedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->skinsProgress, std::vector<float>(5, 10.0f));
    EXPECT_EQ(saved->skinsRvProgress, std::vector<int>(5, 10));
}

TEST_F(Looks, WithoutOpenAllSkinsProgressIsLeftAlone) {
    // A part-way value shows whether the slot was touched, as it would turn into 10 if all skins
    // were opened.
    SaveData::globalSkinsProgress[3] = 0.6f;
    build(sceneWith(config() + "," + kRig));
    EXPECT_FLOAT_EQ(SaveData::globalSkinsProgress[3], 0.6f);
    EXPECT_EQ(SaveData::globalSkinsRvProgress[3], 0);
}

// The catalogue the game ships, as every scene includes it.
TEST(ShippedCatalogue, CoversEveryLookWithConsistentNumbersAndEveryUnlockRule) {
    silk::LoadReport report;
    silk::GameObject* proto = silk::loadTemplate("templates/global_config.json", report);
    ASSERT_NE(proto, nullptr) << report.summary();
    const GlobalConfig* cfg = proto->getComponent<GlobalConfig>();
    ASSERT_NE(cfg, nullptr);
    EXPECT_GT(cfg->skinsCollectionOpenLevel, 1);
    // Thirteen looks need at least thirteen entries. The checks on slots below also set an upper
    // bound: they must be distinct and under kSkinSlots, so the catalogue cannot hold more entries
    // than there are slots.
    ASSERT_GE(cfg->skins.size(), 13u);

    // Sets keep distinct values only, so their sizes show afterwards whether a look is missing or
    // a slot is shared.
    std::set<int> looks, slots, stars;
    int byLevels = 0, byRv = 0, byCoins = 0, fromChest = 0;
    for (size_t i = 0; i < cfg->skins.size(); ++i) {
        const Skin& s = cfg->skins[i];
        // Adds the skin's name to any failure in this round of the loop.
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.numberInCollection, static_cast<int>(i));
        EXPECT_TRUE(s.numberInSaveData >= 0 && s.numberInSaveData < SaveData::kSkinSlots);
        // In UTF-8 the bytes of a Chinese character are all 0x80 or above. The cast matters where
        // char is signed: such a byte would be negative there and fail the comparison.
        EXPECT_TRUE(std::any_of(s.name.begin(), s.name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            << "display names are Chinese";
        EXPECT_TRUE(s.starLevel >= 1 && s.starLevel <= 5);
        // Reads as "if claimed this way, the price must be above zero"; skins without that rule
        // pass whatever their count is.
        EXPECT_TRUE(!s.claimForRv || s.rvCountToUnlock > 0);
        EXPECT_TRUE(!s.claimForCoins || s.coinsCountToUnlock > 0);
        looks.insert(static_cast<int>(s.skinType));
        slots.insert(s.numberInSaveData);
        stars.insert(s.starLevel);
        // Each flag adds 0 or 1, so a total of zero means that no shipped skin uses that unlock
        // rule.
        byLevels += s.claimForLevelsComplete;
        byRv += s.claimForRv;
        byCoins += s.claimForCoins;
        fromChest += s.claimFromChest;
    }
    EXPECT_EQ(looks.size(), 13u);
    EXPECT_EQ(slots.size(), cfg->skins.size()) << "each skin has its own save slot";
    EXPECT_TRUE(stars.count(4) && stars.count(5));
    EXPECT_TRUE(byLevels && byRv && byCoins && fromChest);
    // Slot 0 is owned from the first launch: it must be the default look.
    EXPECT_EQ(cfg->skins[0].skinType, SpiderSkinType::Default);
    EXPECT_EQ(cfg->skins[0].numberInSaveData, 0);
}

}  // namespace
