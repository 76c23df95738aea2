#pragma once
// The coin flight of every coin reward: coin icons burst out, pause, fly to the coin counter, and the
// coins are added to the balance when they land. Used by the coin reward screen, the chests screen and
// the skins collection, each with its own icons and counter.
//
// The icons of `coins` wait inactive on the screen, as siblings of `coinsMovementPos` (the flight's
// target is that marker's local position, in their common parent's space). With a start (an opened
// chest), ten copies of the first icon burst from there instead and are destroyed on landing.
//
// Leaving the screen before the coins land (deactivating this object) ends the flight: nothing is paid.

#include <vector>

#include "engine/core/describe.h"
#include "engine/core/event.h"

class CoinsMover : public silk::Component {
public:
    std::vector<silk::Ref<silk::GameObject>> coins;
    float coinsMoveTimer = 0.5f;
    float coinsWaitTimer = 0.4f;
    silk::Ref<silk::GameObject> coinsMovementPos;
    // The coins burst out, set off for the counter, and land in it (for their sounds).
    silk::Event<> onBurst;
    silk::Event<> onFlight;
    silk::Event<> onLanded;

    // Extra coins made from a start, and how far each coin bursts on either axis.
    static constexpr int kExtraCoins = 10;
    static constexpr float kBurstRange = 300.0f;

    static void describe(silk::Describe<CoinsMover>& d);

    // Pays plusCoins when the flight ends; start is null or the object the extra coins burst from.
    void Move(int plusCoins, silk::Transform* start);

private:
    silk::Sequence MoveCoins(int plusCoins, silk::Ref<silk::GameObject> start);
    void burst(silk::Transform& coin);
};
