/*
 * Drives a time pickup by handing its trigger handler a chosen collider, then checks the clock,
 * the clock text, the pickup's collider and active state, the popup and the sound. Set-up adds the
 * pickup and a plain "Walker" collider to the run scene before loading it, then enters play with
 * effect sound on. No physics step is needed, because touch() calls onTriggerEnter() directly.
 */
#include "Code/stagemode/Item.h"

#include "StageModeFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace stagetest {
namespace {

class Pickup : public RunTest {
protected:
    void SetUp() override {
        json scene = RunScene();
        json pickup = Obj("Pickup", json::array({json{{"type", "Item"}},
                                                 json{{"type", "SphereCollider"}, {"isTrigger", true}}}));
        json other = Obj("Walker", json::array({json{{"type", "BoxCollider"}}}));
        Find(scene, "Play")["children"].push_back(pickup);
        Find(scene, "Play")["children"].push_back(other);
        load(scene);
        gm->playScene();
        gm->efSound = 1;
    }
    Item& item() { return *obj("Play/Pickup")->getComponent<Item>(); }
    Collider& own() { return *obj("Play/Pickup")->getComponent<Collider>(); }
    void touch(Collider& by) { item().onTriggerEnter(by); }
};

TEST_F(Pickup, TwoContactsInOneFrameAddTenSecondsOnce) {
    timer().StartCountdown();
    touch(carCollider());
    // No frame runs between the two contacts, so the pickup has to refuse the second one by
    // itself. Paid twice, the clock would read 60 + 10 + 10 = 80.
    touch(carCollider());
    EXPECT_FLOAT_EQ(timer().remainingTime, 70);
    EXPECT_EQ(textAt("Play/Hud/CountdownText"), "70:00");
    EXPECT_FALSE(own().enabled());
    EXPECT_FALSE(obj("Play/Pickup")->activeSelf());
    EXPECT_TRUE(obj("Play/Hud/Popup")->activeSelf());
    EXPECT_TRUE(source("GetItem").isPlaying());
}

TEST_F(Pickup, OnlyThePlayersCarTakesIt) {
    touch(*obj("Play/Walker")->getComponent<Collider>());
    EXPECT_FLOAT_EQ(timer().remainingTime, 60);
    EXPECT_TRUE(obj("Play/Pickup")->activeSelf());
    EXPECT_TRUE(own().enabled());
}

TEST_F(Pickup, TimeIsAddedWhileTheClockStandsAndShowingItAgainReArmsIt) {
    // StartCountdown() is not called here, so the clock stands at 33.5; 33.5 + 10 = 43.5 is shown
    // as "43:50".
    timer().remainingTime = 33.5f;
    touch(carCollider());
    EXPECT_FALSE(timer().isCounting());
    EXPECT_FLOAT_EQ(timer().remainingTime, 43.5f);
    EXPECT_EQ(textAt("Play/Hud/CountdownText"), "43:50");

    // Showing the pickup again clears its collected state and enables its collider, so the next
    // touch pays once more: 43.5 + 10 = 53.5.
    obj("Play/Pickup")->setActive(true);
    EXPECT_FALSE(item().collected());
    EXPECT_TRUE(own().enabled());
    touch(carCollider());
    EXPECT_FLOAT_EQ(timer().remainingTime, 53.5f);
}

TEST_F(Pickup, NoSoundWithEffectsOff) {
    gm->efSound = 0;
    touch(carCollider());
    EXPECT_FALSE(source("GetItem").isPlaying());
    EXPECT_FLOAT_EQ(timer().remainingTime, 70);
}

}  // namespace
}  // namespace stagetest
