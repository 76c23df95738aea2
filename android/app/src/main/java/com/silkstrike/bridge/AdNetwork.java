package com.silkstrike.bridge;

import java.util.function.Consumer;

// The advertising SDK as the game needs it: two kinds, each ready once loaded and used up by showing.
// A real SDK's adapter implements this; StandInAds plays one on a phone without it.
public interface AdNetwork {
    enum Kind { INTERSTITIAL, REWARDED }

    void init();

    // Starts loading the next advertisement of the kind; ready() tells when it is there.
    void load(Kind kind);

    boolean ready(Kind kind);

    // Shows the loaded one; closed runs once, from any thread, when the viewer is back in the game,
    // with whether it was watched to the end (what a rewarded video's reward depends on).
    void show(Kind kind, Consumer<Boolean> closed);
}
