// The game's own driver assets: every language's text asset parses without a
// skipped row, all seven hold the same drivers in the same order, and they fit
// the driver screen's buffs, views, buttons and portraits, the lobby's driver
// pictures and the result tally's bonus table.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Code/garage/Avatar.h"
#include "Code/stagemode/ResultAction.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "tests/support/TestWorld.h"

namespace {

// Loads the real driver screen once per locale, each time in a world of its own, and copies the
// results out so that they can be compared after that world is gone. English is the reference: it
// is checked against the screen's counts and the tally's bonuses first, and the other languages
// are then compared with it row by row. The lobby test skips the engine and walks the scene's JSON
// instead.
const std::vector<std::string> kLanguages = {"en", "ko", "ja", "ru", "zh", "de", "fr"};
// The root comes from the build as a macro, so the files are found whatever directory the tests
// run in.
const std::string kAssets = std::string(COURIER_SOURCE_DIR) + "/assets";

// Plain copies that outlive the world they came from. The defaults describe a failed load: no
// drivers, zero counts and not clean.
struct Loaded {
    std::vector<Avatar::AvatarData> drivers;
    size_t buffs = 0, views = 0, buttons = 0, portraits = 0;
    // A button without a portrait, image or sprite adds no entry, so a gap shows up as a list
    // shorter than 28.
    std::vector<std::string> sprites;
    bool clean = false;
};

// The real "Avatar" scene, loaded with one locale selected.
Loaded LoadFor(const std::string& code) {
    TestWorld tw;
    tw.world.addSystem<PrefsStore>("");
    tw.world.addSystem<LocalizationSettings>(code, std::vector<Locale>{{code, code}});
    Loaded out;
    // On failure the defaults go back to the caller, whose size and clean checks then fail.
    if (!tw.scenes.loadSceneNow("Avatar", LoadSceneMode::Additive)) return out;
    const GameObject* screen = tw.obj("AvatarCanvas");
    const Avatar* avatar = screen ? screen->getComponent<Avatar>() : nullptr;
    if (!avatar) return out;
    out.drivers = avatar->avatarList;
    out.buffs = avatar->buffs.size();
    out.views = avatar->avatarView.get() ? avatar->avatarView.get()->children().size() : 0;
    out.buttons = avatar->avatarButtons.size();
    const GameObject* viewer = avatar->imgViewer.get();
    // Two children of the viewer are not portraits: 30 children give 28. The size test keeps the
    // unsigned subtraction from wrapping round when there are fewer than two.
    out.portraits = viewer && viewer->children().size() >= 2 ? viewer->children().size() - 2 : 0;
    for (const Ref<Button>& b : avatar->avatarButtons)
        if (const Button* button = b.get())
            if (const GameObject* portrait = button->gameObject().findChild("Portrait"))
                if (const Image* picture = portrait->getComponent<Image>(); picture && picture->sprite)
                    out.sprites.push_back(picture->sprite->image);
    // The load reports bad rows, parse errors, unsupported languages and unconnected references
    // only through the log, so clean means that none of these four phrases appears.
    const auto& log = tw.world.log();
    out.clean = !log.contains("잘못되었습니다") && !log.contains("파싱 오류") && !log.contains("지원되지 않는") &&
                !log.contains("연결되지 않았습니다");
    return out;
}

// Asks the result screen's own code for the bonus, in a small world that holds nothing else, so
// the expected values are not copied into the test.
int TallyBonus(int driver) {
    TestWorld tw;
    tw.loadInline("Tally", R"({"objects": [{"name": "Tally", "components": [{"type": "ResultAction"}]}]})");
    return tw.obj("Tally")->getComponent<ResultAction>()->AvatarMoney(driver);
}

TEST(DriverAssets, EveryLanguageHoldsTheSameDriversAndFitsTheScreenAndTheTally) {
    const Loaded english = LoadFor("en");
    // Fatal, because the loop below indexes 28 entries.
    ASSERT_EQ(english.drivers.size(), 28u) << "one driver per entry of the tally's bonus table";
    EXPECT_TRUE(english.clean);
    EXPECT_EQ(english.buffs, 28u);
    EXPECT_EQ(english.views, 28u);
    EXPECT_EQ(english.buttons, 28u);
    EXPECT_EQ(english.portraits, 28u);
    for (int i = 0; i < 28; ++i) {
        const Avatar::AvatarData& d = english.drivers[static_cast<size_t>(i)];
        EXPECT_EQ(d.skill, TallyBonus(i)) << "the bonus shown is the bonus paid, driver " << i;
        if (i > 0) {
            // Strictly rising prices and areas also catch a repeated row or two rows swapped.
            EXPECT_GT(d.price, english.drivers[static_cast<size_t>(i - 1)].price) << i;
            EXPECT_GT(d.freeStage, english.drivers[static_cast<size_t>(i - 1)].freeStage) << i;
        }
    }
    // Unlike "en", these codes carry a region or script part, so a clean load also shows that
    // codes of this form are accepted.
    for (const char* code : {"ko-KR", "ja-JP", "ru-RU", "zh-Hans", "de-DE", "fr-FR"}) {
        SCOPED_TRACE(code);
        const Loaded other = LoadFor(code);
        EXPECT_TRUE(other.clean);
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(other.drivers.size(), english.drivers.size());
        for (size_t i = 0; i < other.drivers.size(); ++i) {
            const Avatar::AvatarData &a = other.drivers[i], &e = english.drivers[i];
            EXPECT_EQ(a.price, e.price) << i;
            EXPECT_EQ(a.freeStage, e.freeStage) << i;
            EXPECT_EQ(a.skill, e.skill) << i;
            for (const std::string* text : {&a.name, &a.story, &a.ment, &a.buff}) {
                EXPECT_FALSE(text->empty()) << i;
                EXPECT_EQ(text->find('"'), std::string::npos) << "a quote would show on screen: " << *text;
            }
            // The numbers are equal in all languages and would not reveal a locale that fell back
            // to the English asset; the story does.
            EXPECT_NE(a.story, e.story) << "written in its own language, driver " << i;
        }
    }
    // Checked before the files, since a missing sprite is left out of the list and the loop below
    // would pass over it.
    ASSERT_EQ(english.sprites.size(), 28u);
    for (const std::string& sprite : english.sprites)
        EXPECT_TRUE(std::filesystem::is_regular_file(kAssets + "/" + sprite)) << sprite;
}

TEST(DriverAssets, TheLobbyHasOnePictureForEveryDriver) {
    std::ifstream in(kAssets + "/scenes/Main.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    // Stays 0 if no object has the wanted id, so a renamed view fails the final check.
    size_t pictures = 0;
    // A stack of pointers into scene, which is const and so keeps them valid during the walk.
    std::vector<const nlohmann::json*> todo;
    for (const auto& o : scene["objects"]) todo.push_back(&o);
    while (!todo.empty()) {
        const nlohmann::json* o = todo.back();
        todo.pop_back();
        // Leaves have no such key, and at() would throw on them.
        if (!o->contains("children")) continue;
        if (o->value("id", "") == "lobby_avatarView") pictures = o->at("children").size();
        for (const auto& c : o->at("children")) todo.push_back(&c);
    }
    EXPECT_EQ(pictures, 28u);
}

}  // namespace
