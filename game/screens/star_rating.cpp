/*
 * Looks star positions up in a fixed table and lays out a holder's children with them.
 */
#include "game/screens/star_rating.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace star_rating {

namespace {

// The row is the count minus 1 and the column the star: star 1 of 4 stands at 27.5.
constexpr float kStarX[kMaxStars][kMaxStars] = {
    {0},
    {-27.5f, 27.5f},
    {0, -57, 57},
    {-27.5f, 27.5f, -84.5f, 84.5f},
    {0, -57, 57, -114, 114},
};

}  // namespace

float x(int count, int index) {
    if (count < 1 || count > kMaxStars || index < 0 || index >= count) return 0;
    return kStarX[count - 1][index];
}

void show(silk::GameObject* holder, int count) {
    if (!holder) return;
    silk::Transform& row = holder->transform();
    // Positions follow the count, not the children: three children with a count of 5 stand at 0,
    // -57 and 57.
    const int stars = std::min(row.childCount(), kMaxStars);
    for (int i = 0; i < stars; ++i) row.child(i)->gameObject().setActive(false);
    if (count < 1 || count > kMaxStars) return;
    for (int i = 0; i < std::min(count, stars); ++i) {
        silk::Transform* star = row.child(i);
        star->gameObject().setActive(true);
        star->setLocalPosition({x(count, i), kHeight, 0});
    }
}

}  // namespace star_rating
