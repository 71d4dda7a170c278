// The real main scene in the window at 1280 x 720: the lobby stand shows the
// selected car's 3D model in the middle of the screen, turning, and the loading
// screen shows each mode's picture from assets/ui/loading. Needs a display:
// ctest runs it under xvfb-run.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <array>
#include <string>

#include "tests/engine/render/gl/GlTestSupport.h"
#include "tests/Code/game/PictureDiff.h"
#include "tests/support/RealGame.h"

using gltest::Picture;
using gltest::Rgb;
using picturediff::Changed;
using picturediff::Compare;

namespace {

// The window and renderer of the render tests; the real game brings its own world.
class GlLobbyPictures : public gltest::RenderTest {};

}  // namespace

TEST_F(GlLobbyPictures, TheStandShowsTheSelectedCarModelTurningInTheMiddle) {
    RealGame game("en-US");
    ASSERT_TRUE(game.loaded);
    game.frames(2);
    ASSERT_TRUE(game.click("UI/Intro/Next"));
    for (int car = 0; car < 5; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        ASSERT_TRUE(game.click("UI/Lobby/CarButtons/Car" + std::to_string(car)));
        game.frames(2);
        const std::string model = "UI/Lobby/CarStand/Car" + std::to_string(car);
        const Picture shown = draw(game.world);
        ASSERT_TRUE(game.show(model, false));
        const Picture hidden = draw(game.world);
        ASSERT_TRUE(game.show(model, true));

        // What the model adds: a large solid car in the window between the mode texts and the car
        // buttons, in its own paint.
        const Changed c = Compare(shown, hidden);
        EXPECT_GT(c.count, 20000);
        EXPECT_GT(c.left, 250);
        EXPECT_LT(c.right, 1000);
        EXPECT_GT(c.top, 180);
        EXPECT_LT(c.bottom, 480);
        picturediff::ExpectMostlyPaintOf(c, car, 5000);
    }
    // A second later the car has turned on its stand.
    const Picture before = draw(game.world);
    game.seconds(1);
    EXPECT_GT(Compare(draw(game.world), before).count, 2000);
}

TEST_F(GlLobbyPictures, TheLoadingScreenShowsEachModesPicture) {
    // (tab to press, picture file); the picture stands at canvas (0, 70), 720 x 360.
    const std::array<std::pair<const char*, const char*>, 3> modes{
        {{"TabNormal", "normal"}, {"TabRacing", "racing"}, {"TabDefence", "defence"}}};
    for (const auto& [tab, file] : modes) {
        SCOPED_TRACE(file);
        RealGame game("en-US");
        ASSERT_TRUE(game.loaded);
        game.frames(2);
        ASSERT_TRUE(game.click("UI/Intro/Next"));
        ASSERT_TRUE(game.click(std::string("UI/Lobby/") + tab));
        ASSERT_TRUE(game.click("UI/Lobby/StartButton"));
        const Picture screen = draw(game.world);

        const std::string path = std::string(COURIER_SOURCE_DIR) + "/assets/ui/loading/" + file + ".png";
        int w = 0, h = 0, n = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 3);
        ASSERT_NE(pixels, nullptr) << path;
        ASSERT_EQ(w, 720);
        ASSERT_EQ(h, 360);
        // Below the accent bar along its top, the screen shows the file as it is.
        long long off = 0, samples = 0;
        for (int y = 12; y < h; y += 7)
            for (int x = 0; x < w; x += 7) {
                const stbi_uc* p = pixels + (static_cast<size_t>(y) * w + x) * 3;
                off += gltest::distance(screen.at(280 + x, 110 + y), Rgb{p[0], p[1], p[2]});
                ++samples;
            }
        stbi_image_free(pixels);
        EXPECT_LT(off / samples, 6);
    }
}
