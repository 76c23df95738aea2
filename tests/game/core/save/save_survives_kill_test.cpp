// On a phone the usual end of a game is a pause, then the system killing the process without another
// word. Coins earned before the pause must be there when the game starts again.
//
// The game runs in a child process, from the real boot scene to the lobby; nothing there earns coins
// through input yet, so the test credits them as the end of a coin flight does. The parent kills the
// child with SIGKILL once it has paused, then starts the game again on the same data folder.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/data/scene_loader.h"
#include "tests/game/core/core_fixture.h"

namespace {

using coretest::CoreTest;

class SaveSurvivesKill : public CoreTest {
protected:
    // The real boot scene up to the lobby; whether it got there.
    bool bootToLobby(silk::World& world) {
        world.setSceneSource(std::make_unique<silk::FileSceneSource>());
        return world.loadScene("AppInit") && runUntil(world, 5.0, [&] { return activeName(world) == "Lobby"; });
    }
};

TEST_F(SaveSurvivesKill, CoinsEarnedBeforeAPauseAreThereAfterTheProcessIsKilled) {
    int paused[2];
    ASSERT_EQ(pipe(paused), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        // The game. It never returns into the test framework: it is killed, or exits on a failure.
        close(paused[0]);
        silk::World world;
        if (!bootToLobby(world)) _exit(1);
        runFor(world, 1.0);
        SaveData::globalMoneyCount += 150;  // a coin flight ends
        runFor(world, 0.5);
        world.pause(true);  // the player switches to another app
        const char done = 'p';
        if (write(paused[1], &done, 1) != 1) _exit(1);
        for (;;) pause();  // in the background until the system kills it
    }
    close(paused[1]);
    char done = 0;
    const bool reachedThePause = read(paused[0], &done, 1) == 1;
    close(paused[0]);
    kill(game, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    ASSERT_TRUE(reachedThePause) << "the game ended before its pause, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The next start, in this process, from the same boot scene.
    restartProcess();
    ASSERT_EQ(SaveData::globalMoneyCount, 0);
    auto saved = savedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->moneyCount, 150);
    silk::World world;
    ASSERT_TRUE(bootToLobby(world));
    EXPECT_EQ(SaveData::globalMoneyCount, 150);
}

}  // namespace
