#pragma once
// The hero of the lobby. Before its first frame it has the next level loaded behind the lobby; the
// first tap makes him turn, shoot a web at the shoot point and fly off up and to the side while the
// loading overlay grows over the screen, and lets the level replace the lobby half a second later.

#include "engine/core/describe.h"
#include "game/core/hero_model_switch.h"

namespace silk {
class Animator;
namespace ui {
class RectTransform;
}
}  // namespace silk

class LevelsLoader;
class WebShooterLobby;

class CharacterLobby : public HeroModelSwitch {
public:
    silk::Ref<silk::Animator> _animator;
    silk::Ref<WebShooterLobby> _webShooterLobby;
    silk::Ref<silk::GameObject> _shootPoint;
    silk::Ref<silk::GameObject> _tapToStart;
    silk::Ref<silk::GameObject> _loadScreen;
    silk::Ref<silk::ui::RectTransform> _mask;
    silk::Ref<silk::Animator> _spiderManAnimator;
    silk::Ref<WebShooterLobby> _spiderManWebShooter;
    silk::Ref<silk::Animator> _spiderPigAnimator;
    silk::Ref<WebShooterLobby> _spiderPigWebShooter;
    silk::Ref<silk::Animator> _huggyWuggyAnimator;
    silk::Ref<WebShooterLobby> _huggyWuggyWebShooter;
    silk::Ref<LevelsLoader> _levelsLoader;
    bool _isTaped = false;
    silk::Ref<silk::GameObject> _tipsPoint;

    // The jump, as the sequence plays it.
    static constexpr float kTurnYaw = 240.0f, kTurnSeconds = 0.25f;
    static constexpr float kFlyDistance = 10.0f, kFlySeconds = 8.0f;
    static constexpr float kOverlayAfter = 0.6f, kOverlaySeconds = 1.0f;
    static constexpr float kMaskSize = 5000.0f, kMaskRate = 1.5f;
    // How long after the tap the level may replace the lobby.
    static constexpr float kLevelDelay = 0.5f;

    static void describe(silk::Describe<CharacterLobby>& d);

    void onStart() override;

    void Tap();

    int modelSwitchRank() const override { return kLobbyHeroRank; }
    void EnableSpiderMan() override;
    void EnableSpiderPig() override;
    void EnableHuggyWuggy() override;

private:
    silk::Sequence jump();
    void use(const silk::Ref<silk::Animator>& animator, const silk::Ref<WebShooterLobby>& shooter);
};
