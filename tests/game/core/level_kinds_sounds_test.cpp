// A level of each kind as the built-in player wins it, headless, with the app's audio captured: the
// kind's music from the start and each key sound at the moment it belongs to (the boss hurt as its
// health drops and falling as it dies, the crates breaking, the hero landing on the roof, the webs of
// the roof fight, each speed ring passed, the kick and the villain knocked off, the win jingle with
// the confetti). Muted, the same play is silent from start to win.

#include <algorithm>
#include <functional>

#include "engine/anim/animator.h"
#include "engine/app/autoplay_runner.h"
#include "engine/app/render_commands.h"
#include "engine/app/ui_commands.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/capture.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_system.h"
#include "game/climbing/character_climbing.h"
#include "game/climbing/win_cut_scene_climbing.h"
#include "game/core/autoplay.h"
#include "game/flying/ring_flying.h"
#include "game/flying/win_cutscene.h"
#include "game/webfighting/enemies/boss_hp_web_fighting.h"
#include "game/webfighting/enemies/boss_web_fighting.h"
#include "game/webfighting/flow/config_web_fighting.h"
#include "game/webfighting/props/destroyer.h"
#include "game/webfighting/flow/win_lose_manager_web_fighting.h"
#include "tests/game/game_test.h"

namespace {

using Probe = std::function<bool(silk::World&)>;

// A sound and the state that says its moment has come: the sound starts no earlier than the first
// frame the state holds and no later than `within` seconds after (0: on that very frame).
struct Moment {
    const char* sound;
    Probe now;
    double within = 0;
};

struct KindCase {
    const char* scene;
    const char* music;
    std::vector<Moment> moments;
    // Heard at least this often in the play (sounds that come with no single moment).
    std::vector<std::pair<const char*, int>> atLeast;
    // Heard exactly as often as the play says, once it is won.
    std::vector<std::pair<const char*, std::function<int(silk::World&)>>> exactly;
};

bool active(silk::World& w, const char* path) {
    const silk::GameObject* g = w.findByPath(path);
    return g && g->activeInHierarchy();
}

template <class T> T* one(silk::World& w) { return w.findObjectOfType<T>(); }

BossHpWebFighting* bossHealth(silk::World& w) {
    BossWebFighting* boss = one<BossWebFighting>(w);
    return boss ? boss->_bossHp.get() : nullptr;
}

bool anyRingPassed(silk::World& w) {
    for (RingFlying* r : w.findObjectsOfType<RingFlying>())
        if (const silk::GameObject* fx = r->_fx.get(); fx && fx->activeSelf()) return true;
    return false;
}

// A crate lies in pieces: its broken half shows (the crate's own component is gone by then).
bool aCrateBroke(silk::World& w) {
    for (Destroyer* d : w.findObjectsOfType<Destroyer>())
        if (d->gameObject().name() == "Broken" && d->gameObject().activeInHierarchy()) return true;
    return false;
}

int ringsPassed(silk::World& w) {
    int n = 0;
    for (RingFlying* r : w.findObjectsOfType<RingFlying>())
        if (const silk::GameObject* fx = r->_fx.get(); fx && fx->activeSelf()) ++n;
    return n;
}

const std::vector<KindCase>& kinds() {
    static const std::vector<KindCase> list = {
        {"WebFight7", "level",
         {
             {"boss_hit", [](silk::World& w) {
                  BossHpWebFighting* hp = bossHealth(w);
                  return hp && hp->_config && hp->_hp < hp->_config->bossesHp;
              }},
             {"boss_down", [](silk::World& w) { BossWebFighting* b = one<BossWebFighting>(w); return b && b->isDead; }},
             {"crate_break", aCrateBroke},
             {"win", [](silk::World& w) { auto* f = one<WinLoseManagerWebFighting>(w); return f && f->winning(); }},
         },
         {{"web_shot", 4}, {"web_hit", 1}, {"boss_hit", 2}, {"web_pull", 1}, {"throw", 1}, {"prop_impact", 1}, {"coin_drop", 1}},
         {{"boss_down", [](silk::World&) { return 1; }}}},
        {"Climb1", "level",
         {
             {"land", [](silk::World& w) {
                  CharacterClimbing* h = one<CharacterClimbing>(w);
                  const silk::Animator* a = h ? h->_animator.get() : nullptr;
                  return a && a->isInState("land");
              }, 0.2},
             {"win", [](silk::World& w) {
                  WinCutSceneClimbing* r = one<WinCutSceneClimbing>(w);
                  return r && r->_confetti && r->_confetti->activeSelf();
              }},
         },
         {{"web_shot", 4}},
         {}},
        {"Fly1", "fly",
         {
             {"ring", anyRingPassed},
             {"kick", [](silk::World& w) { WinCutscene* c = one<WinCutscene>(w); return c && c->isSequenceRunning("Win"); }, 1.0},
             {"win", [](silk::World& w) { WinCutscene* c = one<WinCutscene>(w); return c && c->_confetti && c->_confetti->activeSelf(); }},
         },
         {{"swing", 1}},
         {{"ring", ringsPassed}, {"villain_hit", [](silk::World&) { return 1; }}, {"kick", [](silk::World&) { return 1; }}}},
    };
    return list;
}

// One run of the game, as the app sets it up for the built-in player.
struct Game {
    Game() {
        silk::PhysicsSystem::install(world);
        silk::RenderSystem::of(world);
        world.setSceneSource(std::make_unique<silk::FileSceneSource>());
        silk::addRenderCommands(player.commands());
        silk::addUiScriptCommands(player.commands());
        player.start([this] { return Autoplay::instance().step(world, player.commands()); });
    }
    silk::World world;
    silk::AutoplayRunner player{world};
};

class LevelKindsSounds : public gametest::GameTest {
protected:
    // A new run in `kind`'s level, which plays it to its win screen; the game time each moment's
    // state first held (-1: never).
    std::vector<double> playToWin(const KindCase& kind, bool muted = false) {
        restartProcess();
        // Every skin owned: no offer of skins to try comes before the level.
        std::fill(SaveData::globalSkinsProgress.begin(), SaveData::globalSkinsProgress.end(), 10.0f);
        run = std::make_unique<Game>();
        silk::World& world = run->world;
        silk::AudioSystem::of(world).setMuted(muted);
        played.clear();
        log.clear();
        std::vector<double> seen(kind.moments.size(), -1);
        if (!world.loadScene(kind.scene)) return seen;
        for (int i = 0; i < 60 * 240 && !won() && !run->player.failed(); ++i) {
            run->player.beforeFrame();
            world.frame(gametest::kFrame);
            for (size_t m = 0; m < kind.moments.size(); ++m)
                if (seen[m] < 0 && kind.moments[m].now(world)) seen[m] = world.clock().time;
        }
        return seen;
    }
    bool won() const { return run && active(run->world, "AfterLevelScreens/WinScreen"); }
    std::string complaints() const {
        std::string out;
        for (const auto& e : log.entries())
            if (e.level != silk::log::Level::Info) out += e.text + "\n";
        return out;
    }

    silk::log::Capture log;
    silk::audio::Capture played;
    std::unique_ptr<Game> run;
};

TEST_F(LevelKindsSounds, EachKindPlaysItsMusicAndItsKeySoundsAtTheirMoments) {
    for (const KindCase& kind : kinds()) {
        SCOPED_TRACE(kind.scene);
        const std::vector<double> seen = playToWin(kind);
        ASSERT_TRUE(won()) << "the built-in player wins it\n" << complaints();
        std::string heard;
        for (const std::string& n : played.names()) heard += n + " ";
        SCOPED_TRACE(heard);

        const silk::audio::Played* music = played.first(kind.music);
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->music);
        EXPECT_EQ(music->frame, played.played().front().frame) << "the music comes with the scene";
        for (size_t m = 0; m < kind.moments.size(); ++m) {
            const Moment& moment = kind.moments[m];
            SCOPED_TRACE(moment.sound);
            ASSERT_GE(seen[m], 0) << "its moment came";
            const silk::audio::Played* p = played.first(moment.sound);
            ASSERT_NE(p, nullptr);
            EXPECT_GE(p->time, seen[m] - 1e-6) << "not before its moment";
            EXPECT_LE(p->time, seen[m] + moment.within + 1e-6) << "and not long after";
        }
        for (const auto& [sound, least] : kind.atLeast) EXPECT_GE(played.count(sound), least) << sound;
        for (const auto& [sound, count] : kind.exactly) EXPECT_EQ(played.count(sound), count(run->world)) << sound;
        EXPECT_EQ(played.count("win"), 1) << "one jingle per win";
        EXPECT_EQ(complaints(), "") << "every sound a template names is there, every clip event finds its sound";
    }
}

TEST_F(LevelKindsSounds, MutedTheSamePlayIsSilentFromStartToWin) {
    for (const KindCase& kind : kinds()) {
        SCOPED_TRACE(kind.scene);
        playToWin(kind, true);
        ASSERT_TRUE(won()) << complaints();
        EXPECT_EQ(played.names(), std::vector<std::string>{});
    }
}

}  // namespace
