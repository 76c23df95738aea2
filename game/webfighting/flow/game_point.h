#pragma once
// One point of a web-fighting level: the enemies it holds, where the hero lands on arrival and the
// crosshair his web aims at when he leaves for it.
//
// A sequence polls the point every 0.01 seconds (at least a frame): once the hero stands on it and
// the start screen is gone and the player has the level (the offers before it have closed) it starts
// its enemies; once they are all dead (or at once when it has
// none) it sends the hero on to the next point. A cleared point stops polling.

#include <vector>

#include "engine/core/describe.h"

class CharacterMovingWebFighting;
class GlobalConfig;
class EnemyWebFighting;
class JumpCrosshair;
class StartCharacterPosition;
class StartScreen;

class GamePoint : public silk::Component {
public:
    std::vector<silk::Ref<EnemyWebFighting>> enemies;
    bool _isActivated = false;
    bool _isComplited = false;
    silk::Ref<CharacterMovingWebFighting> _characterMovingWebFighting;
    silk::Ref<StartCharacterPosition> startCharacterPosition;
    silk::Ref<JumpCrosshair> jumpCrosshair;
    silk::Ref<StartScreen> _startScreen;

    static constexpr float kPollSeconds = 0.01f;

    static void describe(silk::Describe<GamePoint>& d);

    void onCreate() override;
    void onStart() override;

private:
    silk::Sequence poll();
    bool startScreenUp() const;
    // Still before the level: the offers before it are up (GlobalConfig.isGameStart is not set yet).
    bool waitingForThePlayer() const;
    bool allEnemiesDead() const;
    void complete();

    silk::Ref<GlobalConfig> global_;
};
