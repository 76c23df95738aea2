/*
 * Runs each coin reward as one timed sequence and adds the whole sum once at its end, however many
 * icons fly. Move starts it, burst scatters the icons, and the waits match the tween lengths: with
 * the default timers 0.25 s out, 0.4 s still and 0.5 s to the counter, 1.15 s in all. Objects are
 * held by reference and looked up again after the waits, since they may be gone by then.
 */
#include "game/screens/coins_mover.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/core/save/save_data.h"

SILK_COMPONENT(CoinsMover);

void CoinsMover::describe(silk::Describe<CoinsMover>& d) {
    d.field("coins", &CoinsMover::coins);
    d.field("coinsMoveTimer", &CoinsMover::coinsMoveTimer);
    d.field("coinsWaitTimer", &CoinsMover::coinsWaitTimer);
    d.field("coinsMovementPos", &CoinsMover::coinsMovementPos);
    d.field("onBurst", &CoinsMover::onBurst);
    d.field("onFlight", &CoinsMover::onFlight);
    d.field("onLanded", &CoinsMover::onLanded);
}

void CoinsMover::Move(int plusCoins, silk::Transform* start) {
    // The sequence runs on after this call returns, so it gets a reference it can test instead of
    // the raw pointer.
    silk::Ref<silk::GameObject> from;
    if (start) from = &start->gameObject();
    startSequence(MoveCoins(plusCoins, from), "MoveCoins");
}

void CoinsMover::burst(silk::Transform& coin) {
    silk::Random& random = world().random();
    // Each axis is drawn on its own, so the coins fill a square around their starting point, not a
    // circle.
    const float dx = random.range(-kBurstRange, kBurstRange);
    const float dy = random.range(-kBurstRange, kBurstRange);
    silk::tweens::moveLocal(coin, coin.localPosition() + silk::Vector3{dx, dy, 0}, coinsMoveTimer * 0.5f);
}

silk::Sequence CoinsMover::MoveCoins(int plusCoins, silk::Ref<silk::GameObject> start) {
    silk::GameObject* target = coinsMovementPos.get();
    if (!target) {
        // Paying without the flight beats losing the reward to a broken screen.
        silk::log::error(gameObject().path(), ": CoinsMover has no coinsMovementPos; ", plusCoins,
                         " coin(s) paid without the flight");
        SaveData::globalMoneyCount += plusCoins;
        co_return;
    }

    std::vector<silk::Ref<silk::GameObject>> extra;
    if (silk::GameObject* origin = start.get()) {
        silk::GameObject* model = coins.empty() ? nullptr : coins[0].get();
        // Without a model no copies are made, but the sequence goes on and the coins are still
        // paid.
        if (!model) {
            silk::log::error(gameObject().path(), ": CoinsMover has no first coin to copy; no coins burst");
        } else {
            const silk::Vector3 at = origin->transform().position();
            silk::Transform* holder = target->transform().parent();
            for (int i = 0; i < kExtraCoins; ++i) {
                silk::GameObject* coin = world().instantiate(*model, at, silk::Quaternion::identity());
                // Keeps the world position while moving the copy into the counter's parent, so
                // that burst and the flight can both work in that parent's local space.
                coin->transform().setParent(holder, true);
                // Kept in place, but at the icon's own size: the holder's canvas scale is not the copy's.
                coin->transform().setLocalScale(model->transform().localScale());
                coin->transform().setLocalRotation(model->transform().localRotation());
                coin->setActive(true);
                burst(coin->transform());
                extra.emplace_back(coin);
            }
        }
    } else {
        for (const auto& ref : coins) {
            silk::GameObject* coin = ref.get();
            if (!coin) continue;
            coin->setActive(true);
            burst(coin->transform());
        }
    }
    onBurst.invoke();
    co_await silk::Seconds(coinsMoveTimer * 0.5f);
    co_await silk::Seconds(coinsWaitTimer);

    // Read when the flight starts: the counter may have moved with its layout in the meantime.
    target = coinsMovementPos.get();
    // If the marker has gone meanwhile, the coins fly to the parent's origin and the reward is
    // still paid.
    const silk::Vector3 counter = target ? target->transform().localPosition() : silk::Vector3{};
    for (const auto* list : {&coins, &extra})
        for (const auto& ref : *list)
            if (silk::GameObject* coin = ref.get()) silk::tweens::moveLocal(coin->transform(), counter, coinsMoveTimer);
    onFlight.invoke();
    co_await silk::Seconds(coinsMoveTimer);

    for (const auto& ref : coins)
        if (silk::GameObject* coin = ref.get()) coin->setActive(false);
    for (const auto& ref : extra)
        if (silk::GameObject* coin = ref.get()) world().destroy(coin);
    // Added before onLanded, so its listeners already find the new balance.
    SaveData::globalMoneyCount += plusCoins;
    onLanded.invoke();
}
