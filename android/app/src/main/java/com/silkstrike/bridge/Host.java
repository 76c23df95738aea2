package com.silkstrike.bridge;

// What only the activity can do for the game: its dialogs, finishing, and the log.
public interface Host {
    // The user agreement and privacy policy dialog.
    void showAgreement();

    // The player asked to leave the game.
    void exitGame();

    // Every call the game makes, by method name, for the log (logcat on a phone).
    void trace(String call);

    Host NONE = new Host() {
        @Override public void showAgreement() {}
        @Override public void exitGame() {}
        @Override public void trace(String call) {}
    };
}
