#pragma once
// The lobby tests use the shared game test as it is: fresh data folder and first-launch state per
// test, scenes from inline JSON (or the real files), frames on the simulated clock.

#include "tests/game/game_test.h"

namespace lobbytest {

using gametest::kFrame;
using LobbyTest = gametest::GameTest;

}  // namespace lobbytest
