#pragma once
// The testers' cheat panel. Lives for the whole run, on a canvas of its own above every scene's UI; it
// opens when four or more fingers have been on the screen for ten seconds without a break, and sets
// the coins, jumps to a level scene by its index in the level list or skips to the next one.
//
// Its own level counter lives in the settings store, under the name in LevelSaveStr, and does not
// touch the player's level number: a tester jumps around the list without changing the save.
//
// Scene use: the panel's buttons → Close, SkipLevel, JumpToLevel, AddGold, NoAds.

#include <string>

#include "engine/core/describe.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

class LevelsLoader;

class VemroCheater : public silk::Component {
public:
    static silk::Ref<VemroCheater> mInstance;

    std::string LevelSaveStr;
    silk::Ref<silk::GameObject> OprateNode;
    silk::Ref<silk::ui::InputField> LevelNumInput;
    silk::Ref<LevelsLoader> levelsLoader;
    float mTimeCount = 0;
    // Where the panel says what it did or why it refused the typed index (may be unset).
    silk::Ref<silk::ui::Text> MessageText;

    static constexpr int kFingersToOpen = 4;
    static constexpr float kSecondsToOpen = 10;
    static constexpr int kGold = 100000;

    static void describe(silk::Describe<VemroCheater>& d);

    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;

    void Close();
    void SkipLevel();
    void JumpToLevel();
    void AddGold();
    void NoAds();

private:
    // The level scenes, or null (logged) when no level loader is set.
    const std::vector<std::string>* levels();
    bool levelSaveNameSet();
    void loadLevel(int index);
};
