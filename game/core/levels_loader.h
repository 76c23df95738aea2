#pragma once
// The order of scenes after boot: which level scene comes next, its background load behind the
// lobby, the way back to the lobby after a win, and restarting a level.
//
// One sits in the lobby and one on each level's win screen; both take the level list from the same
// template, so a level is added in one place.

#include <string>
#include <vector>

#include "engine/core/describe.h"

class LevelsLoader : public silk::Component {
public:
    std::vector<std::string> levels;
    bool _loadNextFinish = false;

    static void describe(silk::Describe<LevelsLoader>& d);

    // Picks the level scene for globalLevelNumber and loads it in the background, held back.
    void LoadNext();
    // Lets the prepared level replace the lobby `delay` seconds from now (as soon as it is ready).
    void LoadNextFinish(float delay);
    void LoadNextFinishComplete();
    void LevelComplete();
    // Saves and loads `name` after two seconds.
    void LoadScene(std::string name);
    void RestartScene();

    // The index into `levels` that LoadNext plays; raises globalGameFinishedCounter when the level
    // number has run past the list. -1 (and an error in the log) for an empty list.
    int chooseLevelIndex();

private:
    silk::Sequence loadInBackground(std::string name);
    silk::Sequence loadAfterSaving(std::string name);
};
