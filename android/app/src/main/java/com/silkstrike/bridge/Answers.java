package com.silkstrike.bridge;

import java.util.ArrayList;
import java.util.List;

// The stand-in SDKs answer as real ones do, later and from a thread of their own. Tests wait for
// every answer given so far with join().
public final class Answers {
    private final List<Thread> threads = new ArrayList<>();

    public void later(long millis, Runnable answer) {
        Thread t = new Thread(() -> {
            if (millis > 0) {
                try {
                    Thread.sleep(millis);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    return;
                }
            }
            answer.run();
        }, "silk-stand-in-answer");
        t.setDaemon(true);
        synchronized (threads) {
            threads.add(t);
        }
        t.start();
    }

    public void join() throws InterruptedException {
        List<Thread> all;
        synchronized (threads) {
            all = new ArrayList<>(threads);
            threads.clear();
        }
        for (Thread t : all) t.join();
    }
}
