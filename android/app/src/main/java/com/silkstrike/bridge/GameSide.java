package com.silkstrike.bridge;

// The Java half of the game's Android bridge (engine/platform/jni_bridge.h): every method the game
// calls by name, with the signature the bridge derives from its arguments, and the native entry the
// answers go back through. Plain Java, so it compiles and runs on a desktop JDK too, where the
// bridge's tests load it into an embedded JVM; the activity (com.silkstrike.game.SilkActivity) only
// hands it the phone's services.
//
// The game calls from its own thread (SDL's main thread, not the UI thread); answers may come from
// any thread: the game queues them and takes them at the start of a frame.
public class GameSide {
    // Bound by the game's bridge when it attaches (JniBridge::registerMessages).
    protected static native void sendMessage(String object, String operation, String argument);

    private final AdNetwork ads;
    private final Account account;
    private final Host host;
    // The scene object the answers are addressed to.
    private volatile String target = "VemroAdManager";

    // With the stand-in SDKs and no host: what the bridge's desktop tests create by the constructor
    // without arguments.
    public GameSide() {
        this(new StandInAds(), new StandInAccount(), Host.NONE);
    }

    public GameSide(AdNetwork ads, Account account, Host host) {
        this.ads = ads;
        this.account = account;
        this.host = host;
    }

    public void setTarget(String object) { target = object; }

    private void answer(String operation, String argument) {
        sendMessage(target, operation, argument);
    }

    public void initMiMoNewSdk() {
        host.trace("initMiMoNewSdk");
        ads.init();
        account.init();
    }

    public void AlertUserAgreement() {
        host.trace("AlertUserAgreement");
        host.showAgreement();
    }

    public void ExitGame() {
        host.trace("ExitGame");
        host.exitGame();
    }

    public void LoginGame() {
        host.trace("LoginGame");
        account.login(ok -> answer("LoginGameCallBack", ok ? "1" : "0"));
    }

    public void LoadInterstitial() {
        host.trace("LoadInterstitial");
        ads.load(AdNetwork.Kind.INTERSTITIAL);
    }

    public void LoadRewardVideo() {
        host.trace("LoadRewardVideo");
        ads.load(AdNetwork.Kind.REWARDED);
    }

    public boolean HasInterstitial() {
        host.trace("HasInterstitial");
        return ads.ready(AdNetwork.Kind.INTERSTITIAL);
    }

    public boolean HasRewardVideo() {
        host.trace("HasRewardVideo");
        return ads.ready(AdNetwork.Kind.REWARDED);
    }

    // An interstitial's close carries no argument; a rewarded video's says whether it was watched to
    // the end ("1") or closed early ("0").
    public void ShowInterstitial() {
        host.trace("ShowInterstitial");
        ads.show(AdNetwork.Kind.INTERSTITIAL, earned -> answer("OnInterstitialClose", ""));
    }

    public void ShowRewardVideo() {
        host.trace("ShowRewardVideo");
        ads.show(AdNetwork.Kind.REWARDED, earned -> answer("OnRewardVideoClose", earned ? "1" : "0"));
    }
}
