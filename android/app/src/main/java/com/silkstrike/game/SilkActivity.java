package com.silkstrike.game;

import android.app.AlertDialog;
import android.os.Bundle;
import android.util.Log;

import com.silkstrike.bridge.GameSide;
import com.silkstrike.bridge.Host;
import com.silkstrike.bridge.StandInAccount;
import com.silkstrike.bridge.StandInAds;

import org.libsdl.app.SDLActivity;

// The game's activity: SDL's, which loads libSDL2.so and libmain.so (the top-level CMake's `main`)
// and runs the game's SDL_main on a thread of its own. The Java half of the game's bridge is
// GameSide, plain Java; this file only gives it the phone's services. The game reaches GameSide
// through gameSide() (engine/app/platform_services.cpp).
public class SilkActivity extends SDLActivity {
    private static final String TAG = "silkstrike";

    private GameSide side;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        // Before SDL's onCreate, which may already start the game's thread.
        side = new GameSide(new StandInAds(), new StandInAccount(), new ActivityHost());
        super.onCreate(savedInstanceState);
    }

    // Called by the game over JNI, once, from its own thread.
    public GameSide gameSide() {
        return side;
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    private final class ActivityHost implements Host {
        @Override
        public void showAgreement() {
            runOnUiThread(() -> new AlertDialog.Builder(SilkActivity.this)
                    .setTitle(R.string.agreement_title)
                    .setMessage(R.string.agreement_text)
                    .setPositiveButton(R.string.agreement_close, null)
                    .show());
        }

        @Override
        public void exitGame() {
            runOnUiThread(SilkActivity.this::finish);
        }

        @Override
        public void trace(String call) {
            Log.d(TAG, "game calls " + call);
        }
    }
}
