// How a race looks from the player's seat in the real main scene: the rear-view
// mirror shows what is behind the car and none of the car itself, the countdown
// numeral stands large and outlined above the car and pops in, and the tally
// heads a won race with the race's own heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Code/car/Player.h"
#include "Code/racing/CountdownPop.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/RealGame.h"

namespace {

constexpr int kCars = 5;
constexpr float kScreenW = 1280, kScreenH = 720;

// The eight corners of a mesh's unit shape (a cylinder stands two units tall) in the world.
std::vector<Vec3> Corners(const MeshRenderer& mesh) {
    const float hy = mesh.primitive == PrimitiveType::Cylinder || mesh.primitive == PrimitiveType::Capsule ? 1 : 0.5f;
    std::vector<Vec3> out;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-hy, hy})
            for (float z : {-0.5f, 0.5f}) out.push_back(mesh.transform().TransformPoint({x, y, z}));
    return out;
}

// Whether a world point lies inside a camera's view (its viewport's share of the screen).
bool InView(const Camera& cam, Vec3 world) {
    const Vec3 p = cam.transform().InverseTransformPoint(world);
    if (p.z <= cam.nearClipPlane) return false;
    const float tanY = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float aspect = cam.rect.width * kScreenW / (cam.rect.height * kScreenH);
    return std::fabs(p.y) <= p.z * tanY && std::fabs(p.x) <= p.z * tanY * aspect;
}

TEST(RaceLook, TheRearViewShowsTheRoadBehindAndNoneOfTheCarItself) {
    RealGame game("en-US");
    ASSERT_TRUE(game.loaded);
    for (int i = 0; i < kCars; ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        GameObject* car = game.obj("Play/Cars/Car" + std::to_string(i));
        ASSERT_NE(car, nullptr);
        Player* player = car->getComponent<Player>();
        ASSERT_TRUE(player && player->RearVieCamera.get());
        const Camera& cam = *player->RearVieCamera.get();
        int seen = 0, corners = 0;
        for (MeshRenderer* mesh : car->getComponentsInChildren<MeshRenderer>(true))
            for (Vec3 c : Corners(*mesh)) {
                ++corners;
                if (InView(cam, c)) ++seen;
            }
        EXPECT_GT(corners, 0);
        EXPECT_EQ(seen, 0) << "corners of the car's own parts in the mirror";

        // It looks back along the car, a little down: the road from a few metres behind up to the horizon.
        const Vec3 ahead = cam.transform().forward();
        const Vec3 back = car->transform().forward() * -1.0f;
        EXPECT_GT(Vec3::Dot(Vec3{ahead.x, 0, ahead.z}.normalized(), back), 0.99f);
        const float down = std::asin(-ahead.y) * Mathf::Rad2Deg;
        EXPECT_GT(down, 0.0f);
        EXPECT_LT(down, cam.fieldOfView * 0.5f) << "the horizon stays in the picture";
        const Vec3 at = cam.transform().position() - car->transform().position();
        const float nearest = at.y / std::tan((down + cam.fieldOfView * 0.5f) * Mathf::Deg2Rad);
        EXPECT_LT(nearest, 6.0f) << "the road right behind the car shows";
        // A rival a few car lengths behind, beside the player's lane, is in the picture.
        for (float side : {-2.7f, 2.7f})
            EXPECT_TRUE(InView(cam, car->transform().TransformPoint({side, 0.7f, -12.0f}))) << side;
    }
}

class RaceStart : public ::testing::Test {
protected:
    RealGame game{"en-US"};

    void SetUp() override {
        ASSERT_TRUE(game.loaded);
        game.frames(2);
        ASSERT_TRUE(game.click("UI/Intro/Next"));
        ASSERT_TRUE(game.click("UI/Lobby/TabRacing"));
        ASSERT_TRUE(game.click("UI/Lobby/StartButton"));
        game.seconds(4);
        game.click("Play/HUD/GuideRacingPanel/Body/Close");
    }
    std::vector<std::string> shownTexts(const std::string& under) {
        std::vector<std::string> out;
        GameObject* root = game.obj(under);
        if (!root) return out;
        for (Text* t : root->getComponentsInChildren<Text>(false))
            if (t->gameObject().activeInHierarchy() && !t->text.empty()) out.push_back(t->text);
        return out;
    }
};

// The highest point of the car on the screen, in canvas units from the bottom.
float CarTopOnScreen(const Camera* cam, GameObject& car) {
    float top = -1e9f;
    for (MeshRenderer* mesh : car.getComponentsInChildren<MeshRenderer>(false))
        for (Vec3 c : Corners(*mesh)) {
            const Vec3 p = cam->transform().InverseTransformPoint(c);
            if (p.z <= 0.1f) continue;
            const float tanY = std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
            top = std::max(top, kScreenH / 2 + p.y / (p.z * tanY) * kScreenH / 2);
        }
    return top;
}

TEST_F(RaceStart, TheCountdownStandsLargeAndOutlinedAboveTheCarAndPopsIn) {
    ASSERT_TRUE(game.click("Play/HUD/RacePanel/Body/Start"));
    GameObject* numeral = game.obj("Play/HUD/RaceCountdown");
    ASSERT_NE(numeral, nullptr);
    Text* text = numeral->getComponent<Text>();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->text, "3");
    EXPECT_GE(text->fontSize, 110);
    EXPECT_EQ(text->fontStyle, FontStyle::Bold);
    // A new numeral starts larger and settles to its own size within a third of a second.
    EXPECT_GT(numeral->transform().localScale().x, 1.3f);
    game.seconds(0.35);
    EXPECT_FLOAT_EQ(numeral->transform().localScale().x, 1.0f);
    for (int i = 0; i < 60 && text->text == "3"; ++i) game.frames(1);
    ASSERT_EQ(text->text, "2");
    game.frames(1);
    EXPECT_GT(numeral->transform().localScale().x, 1.3f) << "the next numeral pops in too";
    game.seconds(0.4);

    // Outlined: dark copies of the same text, drawn before it, round it.
    CountdownPop* pop = numeral->getComponent<CountdownPop>();
    ASSERT_TRUE(pop && pop->outline.get());
    GameObject& ring = *pop->outline.get();
    EXPECT_LT(ring.transform().siblingIndex(), numeral->transform().siblingIndex()) << "drawn first";
    float left = 0, right = 0, up = 0, down = 0;
    int copies = 0;
    for (const auto& child : ring.children()) {
        const Text* copy = child->getComponent<Text>();
        if (!copy) continue;
        ++copies;
        EXPECT_EQ(copy->text, "2");
        EXPECT_EQ(copy->fontSize, text->fontSize);
        EXPECT_LT(copy->color.r + copy->color.g + copy->color.b, 0.5f) << "dark";
        const Vec2 at = child->getComponent<RectTransform>()->anchoredPosition;
        left = std::min(left, at.x), right = std::max(right, at.x), down = std::min(down, at.y), up = std::max(up, at.y);
    }
    EXPECT_GE(copies, 4);
    EXPECT_TRUE(left < -2 && right > 2 && down < -2 && up > 2) << "on every side";

    // Above the car as the chase camera shows it, and below the rear-view frame's place.
    GameObject* car = game.obj("Play/Cars/Car0");
    ASSERT_TRUE(car && car->activeInHierarchy());
    const Rect box = uiCanvasRect(*numeral);
    GameObject* chase = game.obj("InGameCamera");
    ASSERT_TRUE(chase && chase->getComponent<Camera>());
    EXPECT_GT(box.y, CarTopOnScreen(chase->getComponent<Camera>(), *car)) << "the numeral's box starts above the car's roof";
    EXPECT_LT(box.y + box.height, kScreenH - 160) << "under the top bar and the mirror";
    game.seconds(2.5);
    EXPECT_EQ(text->text, "");
    for (const auto& child : ring.children()) EXPECT_EQ(child->getComponent<Text>()->text, "");
}

TEST_F(RaceStart, TheTallyHeadsARaceWithTheRacesOwnHeading) {
    game.show("Play/HUD/ResultPanel");
    const std::vector<std::string> race = shownTexts("Play/HUD/ResultPanel");
    EXPECT_NE(std::find(race.begin(), race.end(), "Race won!"), race.end());
    EXPECT_NE(std::find(race.begin(), race.end(), "Race bonus"), race.end());
    EXPECT_EQ(std::find(race.begin(), race.end(), "Delivered!"), race.end());
    game.show("Play/HUD/ResultPanel", false);

    // A delivery run keeps the delivery's heading.
    ASSERT_TRUE(game.click("Play/HUD/RacePanel/Body/Lobby"));
    ASSERT_TRUE(game.click("UI/Lobby/TabNormal"));
    ASSERT_TRUE(game.click("UI/Lobby/StartButton"));
    game.seconds(4);
    game.show("Play/HUD/ResultPanel");
    const std::vector<std::string> delivery = shownTexts("Play/HUD/ResultPanel");
    EXPECT_NE(std::find(delivery.begin(), delivery.end(), "Delivered!"), delivery.end());
    EXPECT_NE(std::find(delivery.begin(), delivery.end(), "Time bonus"), delivery.end());
    EXPECT_EQ(std::find(delivery.begin(), delivery.end(), "Race won!"), delivery.end());
}

TEST(CountdownPop, EachNewTextStartsLargeAndEasesToItsOwnSize) {
    CountdownPop pop;
    pop.popScale = 1.6f;
    pop.popTime = 0.25f;
    EXPECT_FLOAT_EQ(pop.ScaleAt(0), 1.6f);
    EXPECT_GT(pop.ScaleAt(0.1f), 1.0f);
    EXPECT_LT(pop.ScaleAt(0.1f), 1.6f);
    EXPECT_LT(pop.ScaleAt(0.2f), pop.ScaleAt(0.1f));
    EXPECT_FLOAT_EQ(pop.ScaleAt(0.25f), 1.0f);
    EXPECT_FLOAT_EQ(pop.ScaleAt(5), 1.0f);
    pop.popTime = 0;
    EXPECT_FLOAT_EQ(pop.ScaleAt(0), 1.0f) << "no pop time, no pop";
}

}  // namespace
