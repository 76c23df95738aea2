package com.silkstrike.bridge;

import java.util.function.Consumer;

// The login SDK: one login at a time, answered once from any thread.
public interface Account {
    void init();

    void login(Consumer<Boolean> answered);
}
