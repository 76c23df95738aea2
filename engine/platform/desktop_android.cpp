/*
 * Simulates the activity's Java methods on a clock that moves with update(). The constructor fills
 * a table from method name to action; invoke() and invokeBool() find the entry through lookup()
 * and run it. Actions change the advertisement slots, the overlay, the pending logins or the
 * dialog flag, and update() counts the timers down. Results leave through answer(), which posts to
 * the inherited queue, so the game sees them at the next deliver(). The state here has no lock of
 * its own, so calls, settings and updates belong on one thread.
 */
#include "engine/platform/desktop_android.h"

#include <charconv>
#include <cmath>

#include "engine/core/log.h"

namespace silk {
namespace {

bool parseFlag(std::string_view value, bool& out) {
    if (value != "true" && value != "false") return false;
    out = value == "true";
    return true;
}

bool parseSeconds(std::string_view value, double& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The whole text must be consumed, so "3s" is refused and "1.5" passes. from_chars also
    // accepts "inf" and "nan", which the finite test turns away.
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

std::string refusal(std::string_view key, std::string_view value, std::string_view expected) {
    return "android " + std::string(key) + ": \"" + std::string(value) + "\" is not " + std::string(expected);
}

}  // namespace

DesktopAndroid::DesktopAndroid() {
    // Wraps a void action so that both kinds of method fit one table; the false it returns is
    // dropped by invoke().
    auto plain = [](std::function<void()> f) { return Method{false, [f] { f(); return false; }}; };
    methods_.emplace("initMiMoNewSdk", plain([] { log::info("android: advertising SDK ready"); }));
    methods_.emplace("AlertUserAgreement", plain([this] {
        if (agreementDialog_) agreementShown_ = true;
    }));
    methods_.emplace("LoginGame", plain([this] { login(); }));
    methods_.emplace("ExitGame", plain([this] { exitGame(); }));
    methods_.emplace("LoadInterstitial", plain([this] { load(AdKind::Interstitial); }));
    methods_.emplace("LoadRewardVideo", plain([this] { load(AdKind::Rewarded); }));
    methods_.emplace("ShowInterstitial", plain([this] { show(AdKind::Interstitial); }));
    methods_.emplace("ShowRewardVideo", plain([this] { show(AdKind::Rewarded); }));
    methods_.emplace("HasInterstitial", Method{true, [this] { return interstitial_.ready(); }});
    methods_.emplace("HasRewardVideo", Method{true, [this] { return video_.ready(); }});
}

std::string DesktopAndroid::set(std::string_view key, std::string_view value) {
    bool flag = false;
    double seconds = 0;
    if (key == "target") {
        if (value.empty()) return "android target: needs an object name";
        target_ = value;
    } else if (key == "ad-ready" || key == "interstitial-ready" || key == "video-ready") {
        if (!parseFlag(value, flag)) return refusal(key, value, "true or false");
        // Each test excludes the other kind's key: video-ready skips the interstitial slot,
        // interstitial-ready skips the video slot, and ad-ready sets both.
        if (key != "video-ready") interstitial_.available = flag;
        if (key != "interstitial-ready") video_.available = flag;
    } else if (key == "reward") {
        if (!parseFlag(value, flag)) return refusal(key, value, "true or false");
        reward_ = flag;
    } else if (key == "agreement-dialog") {
        if (!parseFlag(value, flag)) return refusal(key, value, "true or false");
        agreementDialog_ = flag;
    } else if (key == "ad-close-seconds" || key == "ad-load-seconds" || key == "login-seconds") {
        if (!parseSeconds(value, seconds)) return refusal(key, value, "a number of seconds (0 or more)");
        if (key == "ad-close-seconds") adCloseSeconds_ = seconds;
        else if (key == "ad-load-seconds") adLoadSeconds_ = seconds;
        else loginSeconds_ = seconds;
    } else if (key == "login") {
        if (value == "ok") login_ = Login::Ok;
        else if (value == "fail") login_ = Login::Fail;
        else if (value == "none") login_ = Login::None;
        else return refusal(key, value, "ok, fail or none");
    } else if (key == "close") {
        if (value == "ad") closeOverlay();
        else if (value == "agreement") closeAgreement();
        else return refusal(key, value, "ad or agreement");
    } else {
        return "android: unknown setting \"" + std::string(key) + "\"";
    }
    return {};
}

void DesktopAndroid::update(double seconds) {
    // Written as a negation so that NaN is turned away too, along with zero and negative steps.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    for (Slot* s : {&interstitial_, &video_}) {
        if (s->loadLeft < 0) continue;
        s->loadLeft -= seconds;
        if (s->loadLeft <= 0) {
            s->loaded = true;
            // Back to the not-loading mark, so later updates skip this slot and load() can start a
            // new timer once the advertisement is used.
            s->loadLeft = -1;
        }
    }
    // Answers fall due in the order they were asked for.
    for (auto it = logins_.begin(); it != logins_.end();) {
        it->left -= seconds;
        if (it->left > 0) {
            ++it;
            continue;
        }
        // answerLogin() only queues a message, so no game handler runs here that could add to
        // logins_ and invalidate the iterator.
        answerLogin(it->ok);
        it = logins_.erase(it);
    }
    if (overlay_.shown) {
        // With the default 3 seconds, updates of 1.0 leave 2, 1 and 0, and the third closes it as
        // watched to the end.
        overlay_.secondsLeft -= seconds;
        if (overlay_.secondsLeft <= 0) finishAd(true);
    }
}

std::string_view DesktopAndroid::overlayTitle() const {
    if (!overlay_.shown) return {};
    return overlay_.kind == AdKind::Rewarded ? desktop_text::rewardedTitle : desktop_text::interstitialTitle;
}

std::string DesktopAndroid::overlayCountdown() const {
    if (!overlay_.shown) return {};
    // Rounded up, so 2.1 seconds left reads 3 and the last second reads 1 until the time has run
    // out.
    std::string n = std::to_string(static_cast<int>(std::ceil(overlay_.secondsLeft)));
    return overlay_.kind == AdKind::Rewarded ? n + " 秒后获得奖励" : n + " 秒后关闭";
}

void DesktopAndroid::closeOverlay() {
    if (overlay_.shown) finishAd(false);
}

// Checks name, return kind and arguments in that order and sets out only when all three hold. The
// pointer stays valid because methods_ is filled once, in the constructor.
bool DesktopAndroid::lookup(std::string_view method, const JavaArgs& args, bool wantBool,
                            const Method*& out) const {
    auto it = methods_.find(method);
    if (it == methods_.end()) {
        log::error("android: the activity has no method ", describeCall(method, args));
        return false;
    }
    if (it->second.returnsBool != wantBool) {
        log::error("android: ", method, " returns ", it->second.returnsBool ? "boolean" : "void",
                   ", called as ", wantBool ? "boolean" : "void");
        return false;
    }
    if (!args.empty()) {
        log::error("android: ", method, " takes no arguments, called as ", describeCall(method, args));
        return false;
    }
    out = &it->second;
    return true;
}

void DesktopAndroid::invoke(std::string_view method, const JavaArgs& args) {
    const Method* m = nullptr;
    if (!lookup(method, args, false, m)) return;
    log::info("android: ", method);
    m->run();
}

bool DesktopAndroid::invokeBool(std::string_view method, const JavaArgs& args) {
    const Method* m = nullptr;
    return lookup(method, args, true, m) && m->run();
}

void DesktopAndroid::load(AdKind kind) {
    Slot& s = slot(kind);
    // A request while one is loaded or on its way changes nothing, so repeated calls neither queue
    // up nor restart the timer.
    if (s.loaded || s.loadLeft >= 0) return;
    if (adLoadSeconds_ <= 0) s.loaded = true;
    else s.loadLeft = adLoadSeconds_;
}

void DesktopAndroid::show(AdKind kind) {
    const char* name = kind == AdKind::Rewarded ? "rewarded video" : "interstitial";
    if (overlay_.shown) {
        log::warning("android: an advertisement is already showing; the ", name, " is not shown");
        return;
    }
    Slot& s = slot(kind);
    if (!s.ready()) {
        log::warning("android: no ", name, " is ready; nothing is shown");
        return;
    }
    // Used up here, after both refusals above, so a request that shows nothing keeps the loaded
    // advertisement.
    s.loaded = false;
    overlay_ = {true, kind, adCloseSeconds_};
    // A zero duration still shows for a frame: the answer comes with the next update, never inside
    // the call that asked for it.
}

void DesktopAndroid::finishAd(bool watchedToEnd) {
    // Read before the reset, which sets kind back to Interstitial and would turn a rewarded answer
    // into an interstitial one.
    AdKind kind = overlay_.kind;
    overlay_ = {};
    if (kind == AdKind::Interstitial) answer("OnInterstitialClose", "");
    else answer("OnRewardVideoClose", watchedToEnd && reward_ ? "1" : "0");
}

void DesktopAndroid::answer(const char* operation, const char* argument) {
    log::info("android answers ", target_, ".", operation, "(\"", argument, "\")");
    // target_ is read now, not when the request was made, so a changed target also redirects
    // answers still pending.
    post({target_, operation, argument});
}

void DesktopAndroid::login() {
    if (login_ == Login::None) return;
    // The outcome is fixed at the request: changing the login setting later does not affect logins
    // already waiting. With no delay the message is queued within this call, but it still waits
    // for deliver().
    if (loginSeconds_ <= 0) answerLogin(login_ == Login::Ok);
    else logins_.push_back({loginSeconds_, login_ == Login::Ok});
}

void DesktopAndroid::answerLogin(bool ok) { answer("LoginGameCallBack", ok ? "1" : "0"); }

void DesktopAndroid::exitGame() {
    // Set before the callback, so code run by quit_ already sees quitRequested() as true.
    quitRequested_ = true;
    if (quit_) quit_();
    else log::warning("android: ExitGame with nothing set up to quit");
}

}  // namespace silk
