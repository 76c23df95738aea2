// The shipped hero template: every look dresses it differently, the suits' extra parts come and go
// with their suit, and a look switches the lobby hero to the matching model's animator and web.

#include <set>

#include "engine/anim/animator.h"
#include "engine/render/components/material_asset.h"
#include "engine/render/components/rig_model.h"
#include "game/core/global_config.h"
#include "game/core/spider_skins.h"
#include "game/lobby/character_lobby.h"
#include "game/lobby/web_shooter_lobby.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace {

using lobbytest::LobbyTest;

// shownGroups asks about these names only, so a new suit's group must be added here or a leftover
// of it goes unnoticed.
const char* kGroups[] = {"noir", "punk", "shupals", "undies"};

class HeroRig : public LobbyTest {
protected:
    // Takes the text of one or more JSON objects, comma separated, and wraps it into a scene. The
    // tests rely on the template naming its root "Hero", since the paths below start there.
    void open(const char* objects) {
        useScenes(world, {{"Rig", std::string(R"({"objects": [)") + objects + "]}"}});
        ASSERT_TRUE(world.loadScene("Rig"));
        frames(world, 2);
        skins = world.findObjectOfType<SpiderSkins>(true);
        ASSERT_NE(skins, nullptr);
        suited = world.findByPath("Hero/Suited")->getComponent<silk::RigModel>();
        ASSERT_NE(suited, nullptr);
    }
    // Joins the names of all active models, so two at once give "SuitedRound" and none gives an
    // empty string. Either fails a comparison with a single name.
    std::string activeModel() const {
        std::string out;
        for (const char* m : {"Suited", "Round", "Tall"})
            if (world.findByPath(std::string("Hero/") + m)->activeSelf()) out += m;
        return out;
    }
    std::set<std::string> shownGroups() const {
        std::set<std::string> out;
        for (const char* g : kGroups)
            if (suited->groupVisible(g)) out.insert(g);
        return out;
    }

    silk::World world;
    SpiderSkins* skins = nullptr;
    silk::RigModel* suited = nullptr;
};

TEST_F(HeroRig, EveryLookDressesTheHeroItsOwnWay) {
    open(R"({"template": "templates/hero.json"})");
    struct Look {
        SpiderSkinType type;
        const char* model;
        const char* group;  // the suit's extra parts, if any
    };
    // Punk before Noir and the other models between suits: each look must also undo the one before.
    const Look looks[] = {
        {SpiderSkinType::Punk, "Suited", "punk"},      {SpiderSkinType::Noir, "Suited", "noir"},
        {SpiderSkinType::SpiderPig, "Round", nullptr}, {SpiderSkinType::Shupals, "Suited", "shupals"},
        {SpiderSkinType::HuggyWuggy, "Tall", nullptr}, {SpiderSkinType::Undies, "Suited", "undies"},
        {SpiderSkinType::Default, "Suited", nullptr},  {SpiderSkinType::ArmorMK2, "Suited", nullptr},
        {SpiderSkinType::Negativ, "Suited", nullptr},  {SpiderSkinType::Scarlet, "Suited", nullptr},
        {SpiderSkinType::WrestlerSuit, "Suited", nullptr}, {SpiderSkinType::DefaultRedBlack, "Suited", nullptr},
        {SpiderSkinType::DefaultYellowBlue, "Suited", nullptr},
    };
    std::set<std::string> suits;
    std::set<std::string> suitColours;
    for (const Look& l : looks) {
        SCOPED_TRACE(static_cast<int>(l.type));
        skins->SetSkin(l.type);
        frames(world, 1);
        EXPECT_EQ(activeModel(), l.model);
        const std::set<std::string> expected = l.group ? std::set<std::string>{l.group} : std::set<std::string>{};
        EXPECT_EQ(shownGroups(), expected);
        if (std::string(l.model) != "Suited") continue;
        const std::string suit = skins->suitMaterial();
        EXPECT_TRUE(suits.insert(suit).second) << suit << " is worn by two looks";
        // What the body's suit slot shows, once the skin switch hands the material to the rig.
        if (const auto* worn = suited->slotMaterial("suit")) {
            EXPECT_EQ(worn->path(), suit);
        }
        silk::Asset<silk::MaterialAsset> m = silk::MaterialAsset::load(suit, "test");
        ASSERT_NE(m.get(), silk::MaterialAsset::fallback().get()) << suit << " does not load";
        // A suit is its colour and the pattern painted over it: no two looks may share both.
        const silk::Color c = m->material.color;
        const std::string key = std::to_string(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255)) +
                                (m->texture ? " " + m->texture.path() : std::string());
        EXPECT_TRUE(suitColours.insert(key).second) << suit << " looks like another suit";
    }
    EXPECT_EQ(suits.size(), 11u);
}

TEST_F(HeroRig, EachModelHasItsAttachmentPoints) {
    open(R"({"template": "templates/hero.json"})");
    // Every model is worn for a frame first so that its rig gets built. Afterwards only Tall is
    // still active, and the other two are inspected while switched off.
    for (SpiderSkinType look : {SpiderSkinType::Default, SpiderSkinType::SpiderPig, SpiderSkinType::HuggyWuggy}) {
        skins->SetSkin(look);
        frames(world, 1);
    }
    for (const char* model : {"Suited", "Round", "Tall"}) {
        SCOPED_TRACE(model);
        silk::GameObject* root = world.findByPath(std::string("Hero/") + model);
        auto* rig = root->getComponent<silk::RigModel>();
        // The bones are dereferenced below without a null check, so an unbuilt rig ends the test
        // here.
        ASSERT_TRUE(rig && rig->built());
        EXPECT_NE(root->getComponent<silk::Animator>(), nullptr);
        // The hands and the web start ride on the rig's hand bones once it is built.
        for (auto [part, bone] : {std::pair{"LeftHand", "hand_l"}, std::pair{"RightHand", "hand_r"},
                                  std::pair{"WebStart", "hand_r"}, std::pair{"Trail1", "hand_l"}, std::pair{"Trail2", "hand_r"}}) {
            // The search starts at the bone, so a part still hanging from the model's root, or
            // moved to the wrong hand, is not found.
            silk::Transform* t = rig->bone(bone)->transform().find(part);
            EXPECT_NE(t, nullptr) << part << " under " << bone;
        }
        // Unlike the hand parts, this point is looked up from the model's root and not from a
        // bone.
        EXPECT_NE(root->transform().find("ThrowPosition"), nullptr);
    }
}

}  // namespace
