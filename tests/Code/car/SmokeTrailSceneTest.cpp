// The exhaust smoke of every drivable car in the real main scene is a short
// puff behind the car: at the car's best top speed (its highest tuning level)
// a smoke point lives for at most two car lengths of travel, and the trail
// fades out to nothing at its tail.
#include <gtest/gtest.h>

#include <algorithm>

#include "Code/car/Player.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/RealGame.h"

TEST(SmokeTrailScene, EveryCarsSmokeFadesWithinTwoCarLengthsAtTopSpeed) {
    RealGame game("en-US");
    ASSERT_TRUE(game.loaded);
    const auto players = game.world.findObjectsOfType<Player>(true);
    ASSERT_EQ(players.size(), 5u);
    for (const Player* player : players) {
        const GameObject& car = player->gameObject();
        SCOPED_TRACE(car.name);
        const BoxCollider* body = car.getComponent<BoxCollider>();
        ASSERT_NE(body, nullptr);
        ASSERT_FALSE(player->movePowerStages.empty());
        const float topSpeed = *std::max_element(player->movePowerStages.begin(), player->movePowerStages.end());
        const float carLength = body->size.z;
        ASSERT_FALSE(player->smokeTrails.empty());
        for (const Ref<TrailRenderer>& ref : player->smokeTrails) {
            const TrailRenderer* smoke = ref.get();
            ASSERT_NE(smoke, nullptr);
            EXPECT_LE(smoke->time * topSpeed, 2.0f * carLength)
                << "the smoke runs " << smoke->time * topSpeed << " units behind a car " << carLength << " long";
            EXPECT_LT(smoke->color.a, 0.5f) << "the puff starts see-through";
            EXPECT_EQ(smoke->endColor.a, 0.0f) << "and fades out at its tail";
        }
    }
}
