// The hired drivers: the text dialect of the driver assets, the choice of the
// asset by locale, and the hired-driver screen (hiring, the active driver and
// its buffs, the portrait viewer, the alerts) with the loading and unloading of
// its "Avatar" scene.
#include <fstream>
#include <string>
#include <vector>

#include "Code/garage/Avatar.h"
#include "Code/garage/AvatarSceneLoad.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "tests/Code/game/MainSceneFixture.h"

namespace gametest {
namespace {

using Fields = std::vector<std::string>;

// --- the dialect ---

TEST(AvatarDialect, FieldsAreCutAtCommasOutsideQuotesAndKeepTheirQuotes) {
    // Fields come back raw: outer quotes, doubled quotes and surrounding spaces all stay, and
    // later steps trim where they need to.
    struct Case {
        std::string line;
        Fields fields;
    };
    // A comma always opens another field, so "a,,b," gives four, the last one empty. An empty line
    // still gives one empty field, never an empty list.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {R"(1,"Kim, the fast",3)", {"1", R"("Kim, the fast")", "3"}},
        {R"(x,"say ""hi"", ok",y)", {"x", R"("say ""hi"", ok")", "y"}},
        {" a , b ", {" a ", " b "}},
        {"a,,b,", {"a", "", "b", ""}},
        {"", {""}},
        {"   ", {"   "}},
    };
    for (const Case& c : cases) EXPECT_EQ(Avatar::SplitFields(c.line), c.fields) << c.line;
}

TEST(AvatarDialect, LinesBreakAtCrLfLfOrCrAndEmptyLinesVanish) {
    struct Case {
        std::string text;
        Fields lines;
    };
    // A CR LF pair is one break, not two. Only lines of no characters vanish; a line of spaces is
    // kept, and the loader later counts it as a row with one column.
    const Case cases[] = {
        {"h\r\na\nb\rc", {"h", "a", "b", "c"}},
        {"h\r\n\r\na\n\n\rb\r\n", {"h", "a", "b"}},
        {"h\n  \n", {"h", "  "}},
        {"\r\n\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Avatar::SplitLines(c.text), c.lines) << c.text;
}

TEST(AvatarDialect, IntegersTakeASignAndDigitsWithin32Bits) {
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
    // int before its minus sign is applied.
    const std::pair<std::string, int> good[] = {
        {"1200", 1200}, {"+5", 5}, {"-7", -7}, {"0", 0}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, value] : good) EXPECT_EQ(Avatar::ParseInt(text), value) << text;
    // Bad text has to throw, not give 0 or wrap round: the loader turns the exception into a
    // skipped row with a log line. The two long numbers lie one past each end of the range.
    for (const char* bad : {"", "+", "-", "12.5", "1 200", "1,200", "0x10", "abc", "2147483648", "-2147483649", "5+"})
        EXPECT_ANY_THROW(Avatar::ParseInt(bad)) << bad;
    EXPECT_EQ(Avatar::Trim("  \t 1200 \r"), "1200");
    // Trimming stops at the quotes, so spaces inside a quoted field survive.
    EXPECT_EQ(Avatar::Trim(R"( " inside " )"), R"(" inside ")");
    EXPECT_EQ(Avatar::Trim("   "), "");
}

TEST(AvatarDialect, HexColoursFallBackToWhite) {
    // Pairs of hex digits give the channels: 22 is 34, 3F is 63, 87 is 135. This is also the
    // colour of the buttons that are not selected.
    EXPECT_EQ(Avatar::HexToColor("223F87"), Color::FromBytes(34, 63, 135));
    // The three-digit form doubles each digit, so f00 reads as FF0000. With eight digits the last
    // pair is the alpha, here 80 for 128.
    EXPECT_EQ(Avatar::HexToColor("f00"), Color::FromBytes(255, 0, 0));
    EXPECT_EQ(Avatar::HexToColor("00FF0080"), Color::FromBytes(0, 255, 0, 128));
    // A leading # is not accepted either; it gives white like any other bad text.
    for (const char* bad : {"", "12345", "GG0000", "#223F87"}) EXPECT_EQ(Avatar::HexToColor(bad), Color::white()) << bad;
}

// --- the screen in its scene ---

const char* const kEnglish =
    "id,name,price,freeStage,ment,story,skill,buff\n"
    "d0,Sam,0,0,First day!,A rookie,0,None\n"
    "d1,Mina,500,5,Night roads,She rides at night,5,Speed +1\n"
    "d2,Leo,900,2,Best line,A taxi driver,10,Steering +4\n";

json TextObj(const std::string& name) { return Obj(name, json::array({json{{"type", "Text"}}})); }
// Pass false for image to get a button that has no Image to colour, which the selection marking
// has to pass over.
json ButtonObj(const std::string& name, bool image = true) {
    json comps = json::array({json{{"type", "Button"}}});
    if (image) comps.push_back(json{{"type", "Image"}});
    return Obj(name, comps);
}

// The screen with 3 drivers' views and portraits, 4 driver buttons (the last
// without a driver) and 3 buff entries.
json AvatarScene(const json& assets) {
    // The buffs array is read by driver index. Entry 1 holds a negative brake value for the
    // clamping test, and there is no entry 3, so a fourth driver has no buffs.
    json avatar = {{"type", "Avatar"},
                   {"avatarView", At("Screen/View")},
                   {"imgViewer", At("Screen/Viewer")},
                   {"alertPanel", At("Screen/Alert")},
                   {"avatarButtons", json::array({At("Screen/Buttons/B0"), At("Screen/Buttons/B1"),
                                                  At("Screen/Buttons/B2"), At("Screen/Buttons/B3")})},
                   {"buyButton", At("Screen/Buy")},
                   {"saveButton", At("Screen/Save")},
                   {"viewBtn", At("Screen/ViewBtn")},
                   {"closeBtn", At("Screen/Viewer/Close")},
                   {"messageTxt", At("Screen/Alert/Message")},
                   {"buffs", json::array({json::object(),
                                          {{"buffSpeed", 1.5}, {"buffBoost", 2}, {"buffEngine", 3}, {"buffBrake", -2},
                                           {"buffSteering", 5}},
                                          {{"buffSteering", 4}}})}};
    // Each field has the same name as the object it points to, so this list and the one that
    // builds the objects must stay equal; a name missing below would leave its reference without a
    // target.
    for (const char* t : {"nameTxt", "nameTxt2", "storyTxt", "skillTxt", "buffTxt", "priceTxt", "totalMoneyTxt",
                          "freeTxt", "mentTxt"})
        avatar[t] = At(std::string("Screen/Texts/") + t);
    // The language assets are merged in as further fields of the component, so each test decides
    // which languages are connected.
    avatar.update(assets);
    json texts = json::array();
    for (const char* t : {"nameTxt", "nameTxt2", "storyTxt", "skillTxt", "buffTxt", "priceTxt", "totalMoneyTxt",
                          "freeTxt", "mentTxt"})
        texts.push_back(TextObj(t));
    json buttons = json::array({ButtonObj("B0"), ButtonObj("B1"), ButtonObj("B2"), ButtonObj("B3", false)});
    json view = json::array({Obj("D0"), Obj("D1"), Obj("D2")});
    // Order matters here: the viewer switches its children by position and leaves the last two
    // alone. A new portrait goes before Card, or it would shift which children count as the last
    // two.
    json viewer = json::array({Obj("P0"), Obj("P1"), Obj("P2"), Obj("Card"), ButtonObj("Close")});
    return json{{"objects", json::array({Obj("Screen", json::array({avatar}),
                                             json::array({Obj("Texts", json::array(), texts),
                                                          Obj("Buttons", json::array(), buttons),
                                                          Obj("View", json::array(), view),
                                                          Obj("Viewer", json::array(), viewer, false),
                                                          Obj("Alert", json::array(), json::array({TextObj("Message")}),
                                                              false),
                                                          ButtonObj("Buy"), ButtonObj("Save"),
                                                          ButtonObj("ViewBtn")}))})}};
}

// Tests follow one order: start() builds the world and loads the main scene, then prefs and
// manager fields are set, then open() brings up the screen, which reads them as it loads.
class DriverScreen : public MainSceneTest {
protected:
    GameManager* gm = nullptr;

    // No scene is loaded here, because each test writes its own assets first. The language is
    // static state that outlives a test, so it is set anew for every one.
    void SetUp() override { LocalizationManager::CurrentLanguage = "en"; }

    // Binary mode keeps the line ends exactly as the test wrote them; text mode may rewrite them
    // on some platforms and spoil the CR and LF cases.
    void writeAsset(const std::string& file, const std::string& text) {
        std::filesystem::create_directories(dir / "avatars");
        std::ofstream(dir / "avatars" / file, std::ios::binary) << text;
    }
    // The main scene with the screen's scene file; the screen is not loaded yet.
    void start(const std::string& english = kEnglish, json assets = {{"AvatarDataEn", "avatars/en.csv"}}) {
        // Both files must be on disk before the screen's scene is asked for. The name en.csv has
        // to match the path in the default assets argument.
        writeAsset("en.csv", english);
        write("Avatar", AvatarScene(assets).dump());
        makeWorld();
        gm = &loadMain();
        tw->frames(1);
    }
    // The request alone loads nothing; the frame after it does. The result is null when no screen
    // came up, and it is good only until the scene is unloaded.
    Avatar* open() {
        gm->avatarScene();
        tw->frames(1);
        GameObject* screen = obj("Screen");
        return screen ? screen->getComponent<Avatar>() : nullptr;
    }

    bool logged(const std::string& s) { return tw->world.log().contains(s); }
    std::string textOf(const std::string& name) { return obj("Screen/Texts/" + name)->getComponent<Text>()->text; }
    std::string message() { return obj("Screen/Alert/Message")->getComponent<Text>()->text; }
    Button& button(const std::string& path) { return *obj("Screen/" + path)->getComponent<Button>(); }
    Color colourOf(int i) { return obj("Screen/Buttons/B" + std::to_string(i))->getComponent<Image>()->color; }
    // Expected amounts go through the game's own formatter, so these tests check which amount is
    // shown and not how money is written.
    static std::string Money(int amount) { return CurrencyFormatter::FormatLocalizedMoney(amount); }
};

TEST_F(DriverScreen, TheLoaderSkipsBadRowsAndLogsTheirLineNumbers) {
    start("id,name,price,freeStage,ment,story,skill,buff\r\n"
          "\r\n"
          "d0,Sam,0,0,Hi,Rookie,0,None\r\n"
          "d1,Mina,500,5,Hi,Short row,5\n"
          "d2,Leo, 12.5 ,2,Hi,Bad price,10,None\r"
          "\n\n"
          "d3,\"Kai, the Ghost\", 1200 ,9,\"Hi, you\",Legend,290,All +2,extra column\n"
          "    \n");
    Avatar* avatar = open();
    ASSERT_NE(avatar, nullptr);
    // The list closes up over skipped rows: d3 sits at index 1, not 3.
    ASSERT_EQ(avatar->avatarList.size(), 2u);
    EXPECT_EQ(avatar->avatarList[0].name, "Sam");
    const Avatar::AvatarData& kai = avatar->avatarList[1];
    EXPECT_EQ(kai.name, "\"Kai, the Ghost\"") << "quoted commas stay in the field with the quotes";
    // The field is " 1200 " with spaces, which ParseInt alone would refuse; it is trimmed first.
    EXPECT_EQ(kai.price, 1200);
    EXPECT_EQ(kai.freeStage, 9);
    EXPECT_EQ(kai.ment, "\"Hi, you\"");
    EXPECT_EQ(kai.story, "Legend");
    EXPECT_EQ(kai.skill, 290);
    EXPECT_EQ(kai.buff, "All +2");
    EXPECT_TRUE(logged("CSV 2번째 줄이 잘못되었습니다. 컬럼 수: 7"));
    EXPECT_TRUE(logged("CSV 파싱 오류 (줄 3): '12.5' is not a whole number"));
    EXPECT_TRUE(logged("CSV 5번째 줄이 잘못되었습니다. 컬럼 수: 1")) << "a line of spaces is a row";
    EXPECT_TRUE(logged("CSV 로딩 완료: 2개 아바타 불러옴."));
}

TEST_F(DriverScreen, ANegativePriceIsABadRowAndTheFreeStepAndBonusKeepTheirSign) {
    // Buying at a negative price would add money: 0 minus -1000 is 1000. The smallest int is
    // worse, as its negation does not fit 32 bits. Such rows are dropped at loading, so the
    // purchase never meets them.
    start("id,name,price,freeStage,ment,story,skill,buff\n"
          "d0,Sam,0,0,Hi,Rookie,0,None\n"
          "d1,Cheat,-1000,9,Hi,Pays you,5,None\n"
          "d2,Wrap,-2147483648,9,Hi,Wraps,5,None\n"
          "d3,Odd,500,-3,Hi,Signed,-20,None\n");
    Avatar* avatar = open();
    ASSERT_NE(avatar, nullptr);
    ASSERT_EQ(avatar->avatarList.size(), 2u);
    EXPECT_EQ(avatar->avatarList[1].name, "Odd");
    EXPECT_EQ(avatar->avatarList[1].freeStage, -3);
    EXPECT_EQ(avatar->avatarList[1].skill, -20);
    EXPECT_TRUE(logged("CSV 파싱 오류 (줄 2): the price -1000 is below 0"));
    EXPECT_TRUE(logged("CSV 파싱 오류 (줄 3): the price -2147483648 is below 0"));
    EXPECT_TRUE(logged("CSV 로딩 완료: 2개 아바타 불러옴."));
}

TEST_F(DriverScreen, AHeaderOnlyAssetGivesNoDriverAndTheIndexErrors) {
    // The header has no line break after it, and it still counts as the header. Opening goes on to
    // show driver 0, finds no entry and logs the range error without failing.
    start("id,name,price,freeStage,ment,story,skill,buff");
    Avatar* avatar = open();
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(avatar->avatarList.empty());
    EXPECT_TRUE(logged("CSV 로딩 완료: 0개 아바타 불러옴."));
    EXPECT_TRUE(logged("LoadAvatar: 인덱스(0)가 avatarList 범위를 벗어났습니다. 총 0개 있음."));
}

TEST_F(DriverScreen, TheAssetFollowsTheLocaleCodePrefix) {
    struct Case {
        std::string code;
        std::string name;  // the first driver of the asset picked
        bool warned;
    };
    // The prefix is matched by case, so EN-US counts as unsupported. It gets the English asset by
    // the fallback, as pt-BR does. Since en-GB also shows Sam, only the warning tells the fallback
    // from a real match.
    const Case cases[] = {
        {"ko-KR", "샘", false}, {"ko", "샘", false},     {"zh-Hant", "萨姆", false}, {"zh-Hans", "萨姆", false},
        {"en-GB", "Sam", false}, {"pt-BR", "Sam", true}, {"EN-US", "Sam", true},
    };
    const std::string header = "id,name,price,freeStage,ment,story,skill,buff\n";
    writeAsset("ko.csv", header + "d0,샘,0,0,a,b,0,c\n");
    writeAsset("zh.csv", header + "d0,萨姆,0,0,a,b,0,c\n");
    writeAsset("en.csv", kEnglish);
    write("Avatar",
          AvatarScene({{"AvatarDataEn", "avatars/en.csv"}, {"AvatarDataKo", "avatars/ko.csv"},
                       {"AvatarDataZh", "avatars/zh.csv"}})
              .dump());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case needs a world of its own, since the asset is picked while the scene loads. The
        // main scene is left out, which also shows that the screen can load without a manager.
        tw.reset();
        tw.emplace(dir.string());
        tw->world.addSystem<PrefsStore>("");
        // The locale has to be in place before the scene loads; a change afterwards would come too
        // late for the list checked below.
        tw->world.addSystem<LocalizationSettings>(c.code, std::vector<Locale>{{c.code, c.code}});
        tw->scenes.loadSceneNow("Avatar");
        Avatar* avatar = obj("Screen")->getComponent<Avatar>();
        ASSERT_FALSE(avatar->avatarList.empty());
        EXPECT_EQ(avatar->avatarList[0].name, c.name);
        EXPECT_TRUE(logged("현재 로케일 코드: " + c.code));
        EXPECT_EQ(logged("지원되지 않는 언어 코드: " + c.code + ", 기본 영어 CSV 사용"), c.warned);
    }
}

TEST_F(DriverScreen, ALanguageWithoutAnAssetReadsNothing) {
    writeAsset("en.csv", kEnglish);
    // Only English is connected. Japanese is a known language with no asset, so nothing is read
    // and it does not fall back to English, unlike an unknown code such as pt-BR.
    write("Avatar", AvatarScene({{"AvatarDataEn", "avatars/en.csv"}}).dump());
    tw.emplace(dir.string());
    tw->world.addSystem<PrefsStore>("");
    tw->world.addSystem<LocalizationSettings>("ja-JP", std::vector<Locale>{{"ja", "日本語"}});
    tw->scenes.loadSceneNow("Avatar");
    EXPECT_TRUE(obj("Screen")->getComponent<Avatar>()->avatarList.empty());
    EXPECT_TRUE(logged("CSV 파일이 연결되지 않았습니다."));
    EXPECT_FALSE(logged("CSV 로딩 완료"));
}

TEST_F(DriverScreen, TheFirstOpeningShowsDriverZeroHiredAndNotYetActive) {
    start();
    // Prefs are set between start() and open(): the store is made with the world, and the screen
    // reads it on opening.
    PlayerPrefs::SetInt("totalMoney", 1234);
    Avatar* avatar = open();
    ASSERT_NE(avatar, nullptr);
    // Two kinds of key must be kept apart: SelectedAvatar_N is 1 when driver N is hired, and
    // SelectedAvatar without a number holds the index of the active driver. Opening hires driver 0
    // but leaves the second key unset.
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedAvatar_0", 0), 1);
    EXPECT_EQ(gm->totalMoney, 1234);
    EXPECT_EQ(textOf("totalMoneyTxt"), "Owned:" + Money(1234));
    EXPECT_EQ(textOf("nameTxt"), "Sam");
    EXPECT_EQ(textOf("priceTxt"), "Hired");
    EXPECT_EQ(textOf("freeTxt"), "");
    EXPECT_EQ(textOf("skillTxt"), "+" + Money(0));
    EXPECT_TRUE(obj("Screen/View/D0")->activeSelf());
    EXPECT_FALSE(obj("Screen/View/D1")->activeSelf());
    // Yellow marks the selected driver's button, dark blue the others.
    EXPECT_EQ(colourOf(0), Color::FromBytes(255, 235, 4));
    EXPECT_EQ(colourOf(1), Color::FromBytes(34, 63, 135));
    EXPECT_FALSE(button("Buy").interactable);
    // Save is off right after opening although driver 0 is hired. Pressing the driver's button
    // works it out again and turns it on.
    EXPECT_FALSE(button("Save").interactable);

    button("Buttons/B0").Press();
    EXPECT_TRUE(button("Save").interactable) << "nothing is active yet";
    EXPECT_TRUE(logged("AvatarSell:0"));
    button("Save").Press();
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedAvatar", -1), 0);
    EXPECT_FALSE(button("Save").interactable);
    EXPECT_EQ(message(), "Sam를 저장 했습니다!");
    EXPECT_TRUE(logged("Buff 0 저장 완료!"));
}

TEST_F(DriverScreen, HiringForMoneyWritesOnlyTheBalanceKey) {
    start();
    // One short of Mina's price of 500.
    PlayerPrefs::SetInt("totalMoney", 499);
    open();
    button("Buttons/B1").Press();
    EXPECT_EQ(textOf("nameTxt"), "Mina");
    EXPECT_EQ(textOf("priceTxt"), Money(500));
    // The text is built from three pieces without spaces between them; the 5 is the driver's
    // freeStage.
    EXPECT_EQ(textOf("freeTxt"), "Defense Zone5Free when stage is unlocked!");
    EXPECT_EQ(textOf("storyTxt"), "She rides at night");
    EXPECT_EQ(textOf("buffTxt"), "Speed +1");
    EXPECT_FALSE(button("Buy").interactable);

    Avatar* avatar = obj("Screen")->getComponent<Avatar>();
    avatar->BuySelectedAvatar();  // refused: the button is not interactable, the call still checks
    EXPECT_TRUE(obj("Screen/Alert")->activeSelf());
    EXPECT_EQ(message(), "금액이 부족합니다.");
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedAvatar_1", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", 0), 499);

    // The stored key is the balance that counts. Changing it does not reach the screen until the
    // check runs again, which also copies it to the manager.
    PlayerPrefs::SetInt("totalMoney", 500);
    avatar->CheckPurchaseAvailability();
    EXPECT_TRUE(button("Buy").interactable);
    EXPECT_EQ(gm->totalMoney, 500);
    button("Buy").Press();
    // 500 minus 500: a balance equal to the price is enough, and it may go down to exactly 0.
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", -1), 0);
    EXPECT_EQ(gm->totalMoney, 500) << "the lobby reads the key again when it is shown";
    EXPECT_EQ(textOf("totalMoneyTxt"), "Owned:" + Money(0));
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedAvatar_1", 0), 1);
    EXPECT_EQ(message(), "Mina를 채용 했습니다!");
    EXPECT_EQ(textOf("priceTxt"), "Hired");
    EXPECT_FALSE(button("Buy").interactable);
    EXPECT_TRUE(button("Save").interactable);
    EXPECT_FALSE(PlayerPrefs::HasKey("SelectedAvatar")) << "hiring does not make the driver active";
}

TEST_F(DriverScreen, HiringForFreeFromTheDefenceStepLeavesTheBalance) {
    start();
    // Leo has freeStage 2, below the step of 3. His price is 900 against a balance of 40, so only
    // the free way can make the Buy button work. The step is set in both the key and the manager's
    // field, as the main scene is already loaded by now.
    PlayerPrefs::SetInt("defenceStep", 3);
    PlayerPrefs::SetInt("totalMoney", 40);
    gm->defenceStep = 3;
    open();
    button("Buttons/B2").Press();
    EXPECT_EQ(textOf("priceTxt"), "Free");
    EXPECT_TRUE(button("Buy").interactable) << "free with a balance below the price";
    button("Buy").Press();
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedAvatar_2", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("totalMoney", -1), 40);
    EXPECT_EQ(obj("Screen/Texts/totalMoneyTxt")->getComponent<Text>()->text, "Owned:" + Money(40));
    EXPECT_EQ(message(), "Leo를 채용 했습니다!");
}

TEST_F(DriverScreen, SavingWritesTheActiveDriversBuffsRaisedToZero) {
    start();
    // Marks Mina as hired directly, so that no purchase adds changes or saves of its own to this
    // test.
    PlayerPrefs::SetInt("SelectedAvatar_1", 1);
    open();
    button("Buttons/B1").Press();
    // Counted after the selection, so that only saves made by the Save button are compared. The
    // active driver and the five buffs go out in a single save.
    const int saves = prefs->saveCount();
    button("Save").Press();
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedAvatar", -1), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("buffSpeed", -1), 1.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("buffBoost", -1), 2);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("buffEngine", -1), 3);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("buffBrake", -1), 0) << "a negative buff is saved as 0";
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("buffSteering", -1), 5);
    EXPECT_EQ(prefs->saveCount(), saves + 1);
    // The log shows the brake buff as configured, -2, while the stored value is the raised one, 0.
    EXPECT_TRUE(logged("Buff Values save - Speed: 1.5, Boost: 2, Engine: 3, Brake: -2, Steering: 5"));
    EXPECT_EQ(message(), "Mina를 저장 했습니다!");

    // Driver 2 is not hired: only the message.
    button("Buttons/B2").Press();
    // Called directly, because the method must refuse by itself whatever state the button is in.
    // Mina stays active.
    obj("Screen")->getComponent<Avatar>()->SaveSelectedAvatar();
    EXPECT_EQ(message(), "채용되지 않은 아바타는 저장할 수 없습니다.");
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedAvatar", -1), 1);
}

TEST_F(DriverScreen, ADriverWithoutBuffsIsStillMadeActiveWithoutASave) {
    // Four drivers against three buff entries: index 3 is a valid driver but lies past the end of
    // the buffs.
    start("id,name,price,freeStage,ment,story,skill,buff\n"
          "d0,Sam,0,0,a,b,0,c\nd1,Mina,0,0,a,b,0,c\nd2,Leo,0,0,a,b,0,c\nd3,Kai,0,0,a,b,0,c\n");
    PlayerPrefs::SetInt("SelectedAvatar_3", 1);
    // Stands for a buff left by the driver who was active before.
    PlayerPrefs::SetFloat("buffSpeed", 7);
    Avatar* avatar = open();
    button("Buttons/B3").Press();  // a button without an image: passed over by the marking
    const int saves = prefs->saveCount();
    avatar->SaveSelectedAvatar();
    // The failed buff lookup ends only the buff part. The active index still changes to 3 and the
    // message still appears, but the buff keys are untouched and no save is made.
    EXPECT_TRUE(logged("잘못된 인덱스입니다."));
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedAvatar", -1), 3);
    EXPECT_EQ(prefs->saveCount(), saves);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("buffSpeed", 0), 7) << "the buffs of the driver saved before stay";
    EXPECT_EQ(message(), "Kai를 저장 했습니다!");
}

TEST_F(DriverScreen, AnIndexWithoutADriverOnlyMarksTheSelection) {
    start();
    // An active index left in the prefs may lie outside the list. Opening then logs the range
    // error and the selection stays at 0.
    PlayerPrefs::SetInt("SelectedAvatar", 9);
    Avatar* avatar = open();
    EXPECT_TRUE(logged("LoadAvatar: 인덱스(9)가 avatarList 범위를 벗어났습니다. 총 3개 있음."));
    EXPECT_EQ(avatar->selectedAvatarIndex(), 0) << "showing it changes nothing";
    // The button exists but has no driver. The selection still moves to 3: button 0 loses its
    // yellow and every driver's view is hidden, while the log line of a normal selection does not
    // appear.
    button("Buttons/B3").Press();
    EXPECT_TRUE(logged("ShowAvatarInfo: 인덱스(3)가 avatarList 범위를 벗어났습니다. 총 3개 있음."));
    EXPECT_FALSE(logged("AvatarSell:3"));
    EXPECT_EQ(colourOf(0), Color::FromBytes(34, 63, 135));
    for (const char* d : {"D0", "D1", "D2"}) EXPECT_FALSE(obj(std::string("Screen/View/") + d)->activeSelf()) << d;
    // With no driver at the selected index, all three calls return quietly: no key is written, the
    // stored 9 stays, and neither the viewer nor the alert opens.
    avatar->BuySelectedAvatar();
    avatar->SaveSelectedAvatar();
    avatar->imgView();
    EXPECT_FALSE(PlayerPrefs::HasKey("SelectedAvatar_3"));
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedAvatar", -1), 9);
    EXPECT_FALSE(obj("Screen/Viewer")->activeSelf());
    EXPECT_FALSE(obj("Screen/Alert")->activeSelf());
}

TEST_F(DriverScreen, ThePortraitViewerOpensOnlyForHiredDrivers) {
    start();
    open();
    button("Buttons/B1").Press();
    button("ViewBtn").Press();
    EXPECT_FALSE(obj("Screen/Viewer")->activeSelf());
    EXPECT_EQ(message(), "Available after recruit");

    // The hired key is read at each press, so writing it behind the screen's back is enough for
    // the next press to open the viewer.
    PlayerPrefs::SetInt("SelectedAvatar_1", 1);
    button("ViewBtn").Press();
    EXPECT_TRUE(obj("Screen/Viewer")->activeSelf());
    // Of the five children, the first three are portraits switched by driver index, so only P1 is
    // on for Mina.
    for (const char* p : {"P0", "P2"}) EXPECT_FALSE(obj(std::string("Screen/Viewer/") + p)->activeSelf()) << p;
    EXPECT_TRUE(obj("Screen/Viewer/P1")->activeSelf());
    EXPECT_TRUE(obj("Screen/Viewer/Card")->activeSelf()) << "the last two children are never switched";
    EXPECT_TRUE(obj("Screen/Viewer/Close")->activeSelf());
    EXPECT_EQ(textOf("nameTxt2"), "Mina");
    EXPECT_EQ(textOf("mentTxt"), "Night roads");
    button("Viewer/Close").Press();
    EXPECT_FALSE(obj("Screen/Viewer")->activeSelf());
}

TEST_F(DriverScreen, EachAlertClosesOneSecondAfterItOpened) {
    start();
    Avatar* avatar = open();
    // Nothing is stored as balance, so each purchase call below fails and opens the alert.
    button("Buttons/B1").Press();
    avatar->BuySelectedAvatar();
    // The alerts open at 0 s and 0.5 s, and the check comes at 1.1 s. The first wait ends at 1 s
    // and hides the panel; opening the second alert neither cancels nor extends it, though its own
    // second would run to 1.5 s.
    runSeconds(0.5);
    avatar->BuySelectedAvatar();
    runSeconds(0.6);
    EXPECT_FALSE(obj("Screen/Alert")->activeSelf()) << "the first alert's wait closes the panel";
}

TEST_F(DriverScreen, ButtonsKeepOneCodeListenerOverRepeatedEnables) {
    start();
    open();
    // Two more enables after the first. If enabling only added listeners, each button would hold
    // three and one press would act three times; for Buy that would mean repeated purchase calls.
    for (int i = 0; i < 2; ++i) {
        obj("Screen")->setActive(false);
        obj("Screen")->setActive(true);
    }
    // B3 is in the list because a button without a driver or an image gets its listener too.
    for (const char* b : {"Buy", "Save", "ViewBtn", "Viewer/Close", "Buttons/B0", "Buttons/B3"})
        EXPECT_EQ(button(b).onClick.listenerCount(), 1u) << b;
}

// --- the scene ---

TEST_F(DriverScreen, TheSceneLoadsInTheFrameAndBackUnloadsItInTheNext) {
    start();
    gm->avatarScene();
    // The request returns before anything is loaded; code that needs the screen has to wait a
    // frame.
    EXPECT_FALSE(tw->scenes.isLoaded("Avatar"));
    tw->frames(1);
    EXPECT_TRUE(tw->scenes.isLoaded("Avatar"));

    // Asking again while the scene is loaded only logs, so a second screen is never stacked on the
    // first.
    gm->avatarScene();
    EXPECT_TRUE(logged("🚨 씬이 이미 로드되었거나 이름이 설정되지 않음."));

    obj("Screen")->getComponent<Avatar>()->back();
    // The lobby is back at once, so for the rest of this frame both it and the driver screen's
    // scene exist.
    EXPECT_TRUE(obj("Lobby")->activeSelf());
    EXPECT_TRUE(tw->scenes.isLoaded("Avatar")) << "the unload completes in the next frame";
    tw->frames(1);
    EXPECT_FALSE(tw->scenes.isLoaded("Avatar"));

    AvatarSceneLoad* loader = gm->avatarSceneLoad.get();
    // Unloading when nothing is loaded is only logged, so calling it twice does no harm.
    loader->UnloadAvatarScene();
    EXPECT_TRUE(logged("🚨 제거할 씬이 없거나 이미 제거됨."));
}

TEST_F(DriverScreen, TheDriverButtonDuringAPendingUnloadLoadsTheSceneAfterIt) {
    start();
    open();
    // From here the scene still counts as loaded, yet its unload is already on the way. A check of
    // the loaded state alone would refuse the presses that follow.
    obj("Screen")->getComponent<Avatar>()->back();
    gm->avatarScene();  // the lobby's button, pressed again before the unload completed
    gm->avatarScene();
    EXPECT_FALSE(logged("🚨 씬이 이미 로드되었거나 이름이 설정되지 않음."));
    // The first frame finishes the unload. The remembered request starts only after that, so the
    // scene is really gone for a moment before the next two frames bring it back.
    tw->frames(1);
    EXPECT_FALSE(tw->scenes.isLoaded("Avatar"));
    tw->frames(2);
    ASSERT_TRUE(tw->scenes.isLoaded("Avatar"));
    // Both presses together lead to one load: main scene plus one screen makes two. A third scene
    // would mean each press had queued its own.
    EXPECT_EQ(tw->scenes.sceneCount(), 2) << "the main scene and one driver screen";
    EXPECT_NE(obj("Screen")->getComponent<Avatar>(), nullptr);
    EXPECT_FALSE(logged("🚨 씬이 이미 로드되었거나 이름이 설정되지 않음."));
}

}  // namespace
}  // namespace gametest
