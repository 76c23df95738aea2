#pragma once
// The Android side as it behaves on desktop: it offers the activity's Java methods (advertisements,
// login, the agreement dialog, exit) and answers with the same messages a phone would send, timed by a
// simulated clock that only moves when the frame loop calls update(). Scripts and tests steer it with
// set(key, value). It draws nothing: the UI reads overlay() and agreementShown() and draws them.
//
// Advertisements: each kind (interstitial, rewarded video) is ready when the ad network has one
// (`ad-ready`) and one is loaded. Showing one uses it up; the game's Load call brings the next one after
// `ad-load-seconds`. A shown advertisement counts down `ad-close-seconds` and then closes by itself, as
// if watched to the end; closeOverlay() is the viewer closing it before that.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/android_bridge.h"

namespace silk {

enum class AdKind { Interstitial, Rewarded };

struct AdOverlay {
    bool shown = false;
    AdKind kind = AdKind::Interstitial;
    double secondsLeft = 0;
};

// Texts the overlay and the agreement dialog show.
namespace desktop_text {
inline constexpr std::string_view interstitialTitle = "广告";
inline constexpr std::string_view rewardedTitle = "激励视频";
inline constexpr std::string_view closeLabel = "关闭";
inline constexpr std::string_view rewardedEarlyCloseHint = "现在关闭将无法获得奖励";
inline constexpr std::string_view agreementTitle = "用户协议与隐私政策";
inline constexpr std::string_view agreementText =
    "欢迎来到本游戏！\n"
    "游戏进度只保存在你的设备上；实名认证时填写的姓名和身份证号只在本机核对，不会保存或上传。\n"
    "点击“开始游戏”即表示你已阅读并同意《用户协议》和《隐私政策》。";
inline constexpr std::string_view agreementCloseLabel = "我知道了";
}  // namespace desktop_text

class DesktopAndroid final : public AndroidBridge {
public:
    DesktopAndroid();

    // Keys and values (an empty answer means accepted, otherwise the reason it was refused):
    //   target NAME                   scene object the answers are addressed to
    //   ad-ready true|false           the ad network has advertisements of both kinds
    //   interstitial-ready true|false only interstitials
    //   video-ready true|false        only rewarded videos
    //   reward true|false             a rewarded video watched to the end earns the reward
    //   ad-close-seconds N            how long a shown advertisement stays up
    //   ad-load-seconds N             how long loading the next advertisement takes
    //   login ok|fail|none            the login answer (none: the login never answers)
    //   login-seconds N               how long the login takes
    //   agreement-dialog true|false   whether the agreement request opens a dialog
    //   close ad|agreement            presses the close control of the overlay or the dialog
    std::string set(std::string_view key, std::string_view value);

    // Advances the simulated clock; the app passes unscaled frame time, so a paused game (time scale
    // 0) still sees its advertisement close.
    void update(double seconds);

    const AdOverlay& overlay() const { return overlay_; }
    std::string_view overlayTitle() const;
    // "3 秒后关闭" and the like; empty while no overlay is up.
    std::string overlayCountdown() const;
    // The viewer closes the advertisement early: a rewarded video then earns nothing.
    void closeOverlay();

    bool agreementShown() const { return agreementShown_; }
    std::string_view agreementText() const { return desktop_text::agreementText; }
    void closeAgreement() { agreementShown_ = false; }

    // ExitGame runs this (the app ends its frame loop there).
    void onQuit(std::function<void()> quit) { quit_ = std::move(quit); }
    bool quitRequested() const { return quitRequested_; }

    const std::string& target() const { return target_; }

protected:
    void invoke(std::string_view method, const JavaArgs& args) override;
    bool invokeBool(std::string_view method, const JavaArgs& args) override;

private:
    struct Slot {
        bool available = true;   // the ad network has one to give
        bool loaded = true;
        double loadLeft = -1;    // < 0: not loading
        bool ready() const { return available && loaded; }
    };
    struct PendingLogin {
        double left;
        bool ok;
    };
    struct Method {
        bool returnsBool;
        std::function<bool()> run;
    };

    Slot& slot(AdKind kind) { return kind == AdKind::Interstitial ? interstitial_ : video_; }
    bool lookup(std::string_view method, const JavaArgs& args, bool wantBool, const Method*& out) const;
    void load(AdKind kind);
    void show(AdKind kind);
    void finishAd(bool watchedToEnd);
    void login();
    void answerLogin(bool ok);
    void answer(const char* operation, const char* argument);
    void exitGame();

    std::map<std::string, Method, std::less<>> methods_;
    std::string target_ = "VemroAdManager";
    Slot interstitial_, video_;
    bool reward_ = true;
    double adCloseSeconds_ = 3;
    double adLoadSeconds_ = 1;
    enum class Login { Ok, Fail, None } login_ = Login::Ok;
    double loginSeconds_ = 0.5;
    std::vector<PendingLogin> logins_;
    bool agreementDialog_ = true;
    bool agreementShown_ = false;
    AdOverlay overlay_;
    std::function<void()> quit_;
    bool quitRequested_ = false;
};

}  // namespace silk
