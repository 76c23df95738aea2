package com.silkstrike.bridge;

import java.util.function.Consumer;

// Plays the advertising SDK where none is built in: each kind is ready until shown, the game's load
// brings the next one at once, and a shown advertisement closes by itself after closeMillis, as if
// watched to the end (earning the reward unless setReward(false)).
public final class StandInAds implements AdNetwork {
    private final Answers answers;
    private final long closeMillis;
    private boolean interstitialReady = true;
    private boolean videoReady = true;
    private boolean reward = true;

    public StandInAds() {
        this(new Answers(), 1000);
    }

    public StandInAds(Answers answers, long closeMillis) {
        this.answers = answers;
        this.closeMillis = closeMillis;
    }

    public synchronized void setReady(Kind kind, boolean ready) {
        if (kind == Kind.INTERSTITIAL) interstitialReady = ready;
        else videoReady = ready;
    }

    public synchronized void setReward(boolean earned) { reward = earned; }

    @Override public void init() {}

    @Override public void load(Kind kind) { setReady(kind, true); }

    @Override public synchronized boolean ready(Kind kind) {
        return kind == Kind.INTERSTITIAL ? interstitialReady : videoReady;
    }

    @Override public void show(Kind kind, Consumer<Boolean> closed) {
        boolean earned;
        synchronized (this) {
            setReady(kind, false);
            earned = reward;
        }
        answers.later(closeMillis, () -> closed.accept(earned));
    }
}
