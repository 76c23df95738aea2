#pragma once
// One per scene: the skin catalogue, game-wide tuning, and the run-time flags the scene's screens and
// characters share. Others find it by searching for the type.

#include <vector>

#include "engine/core/describe.h"
#include "game/core/int_pair.h"
#include "game/core/skin.h"

class SpiderSkins;

class GlobalConfig : public silk::Component {
public:
    // Tuning, set in the scene (the catalogue template holds the shared values).
    int skinsCollectionOpenLevel = 0;
    bool openAllSkins = false;
    std::vector<Skin> skins;
    float skinProgressForRv = 0.2f;
    bool openAllElements = false;
    bool enableEnemiesWeakness = true;
    bool propsAndEnemiesKillWeakEnemies = false;
    IntPair coinsForChests_1_3{10, 30};
    IntPair coinsForChests_4_6{20, 120};
    IntPair coinsForChests_7_9{50, 150};

    // Run time.
    std::vector<silk::Ref<SpiderSkins>> _spiderSkins;
    bool isGameStart = false;
    int currentSkinNumber = -1;
    int currentSkinRvCount = 0;
    bool isWatcheRv = false;

    static void describe(silk::Describe<GlobalConfig>& d);

    void onCreate() override;

    // Dresses every rig of the scene in the look of catalogue entry `number`.
    void ChangeMaterial(int number);

private:
    void checkCatalogue() const;
};
