// The recycled street: each block the hero enters sends the block behind him to the front, so a short
// row of blocks covers a chase of any length.

#include "game/flying/city_movement.h"
#include "game/flying/city_part.h"
#include "tests/game/flying/fly_fixture.h"

namespace flytest {
namespace {

using City = FlyTest;

// A block 40 m long from its origin, its trigger spanning it; element 0 starts under the hero.
Json block(const std::string& name, float z) {
    return {{"id", name}, {"name", name}, {"position", Json::array({0, 0, z})},
            {"components", Json::array({component("BoxCollider", {{"size", Json::array({20, 60, 40})}, {"center", Json::array({0, 30, 20})},
                                                                  {"isTrigger", true}}),
                                        component("CityPart", {{"_cityMovement", "city"}})})}};
}

Json city(const std::vector<std::string>& names) {
    Json parts = Json::array();
    for (const std::string& n : names) parts.push_back(n);
    return {{"id", "city"}, {"name", "City"}, {"components", Json::array({component("CityMovement", {{"_cityParts", parts}})})}};
}

std::vector<std::string> order(const CityMovement& movement) {
    std::vector<std::string> out;
    for (const auto& p : movement._cityParts) out.push_back(p ? p->gameObject().name() : "<null>");
    return out;
}

TEST_F(City, ThreeBlocksStayInStreetOrderAheadOfTheRunningHero) {
    LevelPlan plan;
    plan.finishZ = 2000;
    for (const char* n : {"A", "B", "C"}) plan.extraObjects.push_back(block(n, (n[0] - 'A') * 40.0f - 20));
    plan.extraObjects.push_back(city({"A", "B", "C"}));
    open(plan);
    const CityMovement& movement = *find<CityMovement>(*world, "City");
    EXPECT_EQ(movement._offset, (silk::Vector3{0, 0, 40}));

    hold(0.2);  // off he runs, at about 20 m/s
    ASSERT_TRUE(runUntil(*world, 3, [&] { return heroAt().z > 21; }));
    frames(*world, 2);
    EXPECT_EQ(order(movement), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_FLOAT_EQ(world->findByPath("A")->transform().position().z, 100);

    // Thirty blocks later the row still lists the street in order, with the hero in element 0.
    ASSERT_TRUE(runUntil(*world, 120, [&] { return heroAt().z > 30 * 40 + 21; }));
    frames(*world, 2);
    const float z = heroAt().z;
    for (size_t i = 0; i < movement._cityParts.size(); ++i) {
        const float start = movement._cityParts[i]->transform().position().z;
        EXPECT_FLOAT_EQ(start, movement._cityParts[0]->transform().position().z + 40 * i);
        if (i == 0) {
            EXPECT_TRUE(z >= start && z < start + 40) << "hero at " << z << ", block from " << start;
        }
    }
}

TEST_F(City, OnlyTheHeroMovesBlocksAndTheBlockHeStartsInNeverMoves) {
    LevelPlan plan;
    for (const char* n : {"A", "B", "C"}) plan.extraObjects.push_back(block(n, (n[0] - 'A') * 40.0f - 20));
    plan.extraObjects.push_back(city({"A", "B", "C"}));
    // A body without a hero passing through B.
    plan.extraObjects.push_back({{"name", "Crate"}, {"position", Json::array({0, 5, 30})},
                                 {"components", Json::array({component("Rigidbody"), component("BoxCollider")})}});
    open(plan);
    CityMovement& movement = *find<CityMovement>(*world, "City");
    runFor(*world, 1.0);
    EXPECT_EQ(order(movement), (std::vector<std::string>{"A", "B", "C"}));

    movement.MoveCityPart(find<CityPart>(*world, "A"));
    EXPECT_EQ(order(movement), (std::vector<std::string>{"A", "B", "C"})) << "element 0 is where he is";
    movement.MoveCityPart(find<CityPart>(*world, "C"));
    // Entering element 2 straight away moves element 1 past it; the array no longer matches the street.
    EXPECT_EQ(order(movement), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FLOAT_EQ(world->findByPath("B")->transform().position().z, 100);
    EXPECT_FLOAT_EQ(world->findByPath("C")->transform().position().z, 60);
}

}  // namespace
}  // namespace flytest
