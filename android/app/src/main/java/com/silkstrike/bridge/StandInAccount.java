package com.silkstrike.bridge;

import java.util.function.Consumer;

// Plays the login SDK where none is built in: every login succeeds (unless setSucceeds(false)),
// answered from a thread of its own.
public final class StandInAccount implements Account {
    private final Answers answers;
    private volatile boolean succeeds = true;

    public StandInAccount() {
        this(new Answers());
    }

    public StandInAccount(Answers answers) {
        this.answers = answers;
    }

    public void setSucceeds(boolean ok) { succeeds = ok; }

    @Override public void init() {}

    @Override public void login(Consumer<Boolean> answered) {
        boolean ok = succeeds;
        answers.later(0, () -> answered.accept(ok));
    }
}
