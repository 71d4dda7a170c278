// libFuzzer target: the hired-driver text loader. The input is the driver text
// asset of every language. It is cut into lines and fields as Avatar does; then
// the real "Avatar" screen is built on it, so that its loader reads the asset,
// and every driver is chosen, hired, made the active one and shown in the
// portrait viewer. The screen must hold exactly the rows that the cut accepts
// (8 fields or more, whole numbers in the price, free step and bonus columns),
// each as its row gives it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Code/garage/Avatar.h"
#include "engine/core/World.h"
#include "engine/locale/Culture.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"

namespace {

const std::string& assetsRoot() {
    static const std::string root = [] {
        const char* env = std::getenv("COURIER_ASSETS");
        return std::string(env && *env ? env : COURIER_SOURCE_DIR "/assets");
    }();
    return root;
}

const nlohmann::json& avatarScene() {
    static const nlohmann::json doc = [] {
        std::ifstream in(assetsRoot() + "/scenes/Avatar.json");
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str());
    }();
    return doc;
}

// The device locales the screen picks its asset by: the seven languages and one it does not know.
constexpr const char* kLocales[] = {"en-US", "ko-KR", "ja-JP", "ru-RU", "zh-CN", "de-DE", "fr-FR", "pt-BR"};
constexpr const char* kAssetFields[] = {"AvatarDataEn", "AvatarDataKo", "AvatarDataJa", "AvatarDataRu",
                                        "AvatarDataZh", "AvatarDataDe", "AvatarDataFr"};

// The rows the loader must accept, cut as Avatar cuts them.
std::vector<Avatar::AvatarData> expectedDrivers(const std::string& text) {
    std::vector<Avatar::AvatarData> out;
    const std::vector<std::string> lines = Avatar::SplitLines(text);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Avatar::SplitFields(lines[i]);
        if (f.size() < 8) continue;
        try {
            const int price = Avatar::ParseInt(Avatar::Trim(f[2]));
            const int freeStage = Avatar::ParseInt(Avatar::Trim(f[3]));
            const int skill = Avatar::ParseInt(Avatar::Trim(f[6]));
            out.emplace_back(Avatar::Trim(f[1]), Avatar::Trim(f[5]), skill, price, Avatar::Trim(f[7]), freeStage,
                             Avatar::Trim(f[4]));
        } catch (const std::exception&) {
        }
    }
    return out;
}

bool same(const Avatar::AvatarData& a, const Avatar::AvatarData& b) {
    return a.name == b.name && a.story == b.story && a.ment == b.ment && a.buff == b.buff && a.price == b.price &&
           a.freeStage == b.freeStage && a.skill == b.skill;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<Avatar::AvatarData> expected = expectedDrivers(text);

    World world;
    world.log().setEcho(false);
    auto& assets = world.addSystem<AssetStore>(assetsRoot());
    world.addSystem<PrefsStore>(std::string());
    const char* locale = kLocales[size % std::size(kLocales)];
    world.addSystem<LocalizationSettings>(locale, assets.fullPath("settings/locales.json"));
    world.addSystem<CultureSettings>(Culture::ofDeviceLocale(locale));
    world.addSystem<UiSystem>();
    world.addSystem<SceneManager>(assets);
    // Money for every driver in half of the runs (hired for money), none in the other half (the alert;
    // a driver whose free step is 0 or less is hired for free).
    PlayerPrefs::SetInt("totalMoney", size % 2 ? 2000000000 : 0);

    nlohmann::json doc = avatarScene();
    auto asset = std::make_shared<TextAsset>();
    asset->text = text;
    for (int i = 0; i < 7; ++i) assets.put<TextAsset>("fuzz/avatar" + std::to_string(i) + ".csv", asset);
    // Every asset field of the screen's component names the input.
    std::vector<nlohmann::json*> stack;
    for (auto& o : doc["objects"]) stack.push_back(&o);
    while (!stack.empty()) {
        nlohmann::json& o = *stack.back();
        stack.pop_back();
        if (o.contains("components"))
            for (auto& c : o["components"])
                if (c.value("type", "") == "Avatar")
                    for (int i = 0; i < 7; ++i) c[kAssetFields[i]] = "fuzz/avatar" + std::to_string(i) + ".csv";
        if (o.contains("children"))
            for (auto& child : o["children"]) stack.push_back(&child);
    }

    Scene& scene = world.createScene("Avatar");
    LoadContext ctx("scenes/Avatar.json", &assets);
    SceneBuilder::buildScene(doc, scene, ctx);
    world.activateScene(scene);
    Avatar* screen = world.findObjectOfType<Avatar>();
    if (!screen) std::abort();  // the real screen always has its component

    const auto& drivers = screen->avatarList;
    if (drivers.size() != expected.size()) std::abort();  // a row lost or made up
    for (size_t i = 0; i < drivers.size(); ++i)
        if (!same(drivers[i], expected[i])) std::abort();  // a row read into the wrong fields
    for (int i = 0; i < static_cast<int>(drivers.size()); ++i) {
        screen->OnAvatarSelected(i);
        screen->BuySelectedAvatar();
        screen->SaveSelectedAvatar();
        screen->imgView();
        screen->closeImgView();
    }
    // Indexes past the list only log.
    screen->OnAvatarSelected(static_cast<int>(drivers.size()));
    screen->BuySelectedAvatar();
    screen->imgView();
    world.runFrames(2, 1.0 / 60.0);
    world.destroyScene(scene);
    return 0;
}
