// The language picker's open list in the window: it is opaque, so the settings
// buttons under it do not show through. Needs a display: ctest runs it under
// xvfb-run.
#include <gtest/gtest.h>

#include "engine/ui/Dropdown.h"
#include "tests/engine/render/gl/GlTestSupport.h"
#include "tests/support/RealGame.h"

using gltest::Picture;

namespace {

class GlSettingsList : public gltest::RenderTest {};

}  // namespace

TEST_F(GlSettingsList, TheOpenLanguageListHidesTheButtonsUnderIt) {
    RealGame game("en-US");
    ASSERT_TRUE(game.loaded);
    game.frames(2);
    ASSERT_TRUE(game.click("UI/Intro/Next"));
    ASSERT_TRUE(game.click("UI/Lobby/SettingsButton"));
    Dropdown* picker = game.obj("UI/Lobby/SettingPanel/Settings/FlagDropdown")->getComponent<Dropdown>();
    ASSERT_NE(picker, nullptr);
    picker->Show();
    const Picture withButtons = draw(game.world);
    ASSERT_FALSE(renderer->dropdownRows().empty());
    // The same list with every settings row under it hidden.
    for (const char* row : {"MusicSwitch", "EffectSwitch", "GraphicsLow", "QualityLow", "MobileLayout",
                            "RearViewSwitch", "GraphicsCaption", "QualityCaption", "Note"})
        ASSERT_TRUE(game.show(std::string("UI/Lobby/SettingPanel/Settings/") + row, false)) << row;
    const Picture without = draw(game.world);
    int differ = 0, samples = 0;
    for (const DropdownRow& row : renderer->dropdownRows()) {
        // The rows' rectangles are in window pixels from the bottom.
        for (int y = static_cast<int>(row.screen.y) + 1; y < static_cast<int>(row.screen.y + row.screen.height) - 1; y += 3)
            for (int x = static_cast<int>(row.screen.x) + 1; x < static_cast<int>(row.screen.x + row.screen.width) - 1; x += 3) {
                ++samples;
                if (gltest::distance(withButtons.at(x, 719 - y), without.at(x, 719 - y)) > 0) ++differ;
            }
    }
    EXPECT_GT(samples, 1000);
    EXPECT_EQ(differ, 0) << "pixels of the list that change with what lies under it";
}
