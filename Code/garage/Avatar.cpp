/*
 * Turns the locale's driver rows into avatarList and runs the hiring screen on top of it. The
 * field selectedAvatar ties the steps together: a click sets it, then the views, texts and buttons
 * are refreshed from it, and buying, saving and the portrait viewer act on it. Hired flags, the
 * active driver and its buffs live in PlayerPrefs, and the balance is reread from Money before it
 * is judged. The list must be loaded in awake before onEnable shows a driver, and methods that
 * index it check hasDriver first.
 */
#include "Code/garage/Avatar.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "Code/game/GameManager.h"
#include "Code/garage/AvatarSceneLoad.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/money/Money.h"
#include "engine/core/Log.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
const auto buffType = DataType<Avatar::BuffData>("Avatar.BuffData")
                          .field("buffSpeed", &Avatar::BuffData::buffSpeed)
                          .field("buffBoost", &Avatar::BuffData::buffBoost)
                          .field("buffEngine", &Avatar::BuffData::buffEngine)
                          .field("buffBrake", &Avatar::BuffData::buffBrake)
                          .field("buffSteering", &Avatar::BuffData::buffSteering);

const auto reg = ComponentType<Avatar>("Avatar")
                     .field("avatarView", &Avatar::avatarView)
                     .field("imgViewer", &Avatar::imgViewer)
                     .field("alertPanel", &Avatar::alertPanel)
                     .field("avatarButtons", &Avatar::avatarButtons)
                     .field("nameTxt", &Avatar::nameTxt)
                     .field("nameTxt2", &Avatar::nameTxt2)
                     .field("storyTxt", &Avatar::storyTxt)
                     .field("skillTxt", &Avatar::skillTxt)
                     .field("buffTxt", &Avatar::buffTxt)
                     .field("priceTxt", &Avatar::priceTxt)
                     .field("totalMoneyTxt", &Avatar::totalMoneyTxt)
                     .field("freeTxt", &Avatar::freeTxt)
                     .field("mentTxt", &Avatar::mentTxt)
                     .field("buyButton", &Avatar::buyButton)
                     .field("saveButton", &Avatar::saveButton)
                     .field("closeBtn", &Avatar::closeBtn)
                     .field("viewBtn", &Avatar::viewBtn)
                     .field("messageTxt", &Avatar::messageTxt)
                     .field("buffs", &Avatar::buffs)
                     .field("AvatarDataEn", &Avatar::AvatarDataEn)
                     .field("AvatarDataKo", &Avatar::AvatarDataKo)
                     .field("AvatarDataJa", &Avatar::AvatarDataJa)
                     .field("AvatarDataRu", &Avatar::AvatarDataRu)
                     .field("AvatarDataZh", &Avatar::AvatarDataZh)
                     .field("AvatarDataDe", &Avatar::AvatarDataDe)
                     .field("AvatarDataFr", &Avatar::AvatarDataFr)
                     .method("OnAvatarSelected", &Avatar::OnAvatarSelected)
                     .method("BuySelectedAvatar", &Avatar::BuySelectedAvatar)
                     .method("SaveSelectedAvatar", &Avatar::SaveSelectedAvatar)
                     .method("CheckPurchaseAvailability", &Avatar::CheckPurchaseAvailability)
                     .method("CheckSaveButtonAvailability", &Avatar::CheckSaveButtonAvailability)
                     .method("SaveBuffValues", &Avatar::SaveBuffValues)
                     .method("imgView", &Avatar::imgView)
                     .method("closeImgView", &Avatar::closeImgView)
                     .method("back", &Avatar::back);

using LocalizationText = LocalizationManager::LocalizationText;

// The seven strings stand in the order English, Korean, Japanese, Russian, Chinese, German,
// French. They are positional, so a swapped pair would compile and show the wrong language.
LocalizationText OwnedText() { return {"Owned", "보유", "所持", "В наличии", "持有", "Besitzt", "Possédé"}; }
LocalizationText HiredText() { return {"Hired", "채용됨", "採用済み", "Нанят", "已雇佣", "Eingestellt", "Recruté"}; }
LocalizationText FreeText() { return {"Free", "무료", "無料", "Бесплатно", "免费", "Kostenlos", "Gratuit"}; }
LocalizationText DefenseZoneText() {
    return {"Defense Zone", "디펜스지역", "ディフェンスエリア", "Зона защиты", "防御区域", "Verteidigungszone",
            "Zone de défense"};
}
LocalizationText FreeWhenUnlockedText() {
    return {"Free when stage is unlocked!", "단계 개방시 무료!", "ステージ解放で無料！", "бесплатно при открытии этапа!",
            "阶段解锁后免费！", "Beim Freischalten kostenlos!", "Gratuit lors du déverrouillage !"};
}
LocalizationText AfterRecruitText() {
    return {"Available after recruit", "채용 후 확인할 수 있습니다", "採用後に利用可能", "Доступно после найма",
            "招募后可用", "Nach der Einstellung einsehbar.", "Visible après recrutement."};
}

std::string Localized(const LocalizationText& text) { return LocalizationManager::GetLocalizedText(text); }

// Driver 3 is stored under "SelectedAvatar_3". The key without a number, "SelectedAvatar", is a
// different one: it holds the index of the active driver.
std::string HiredKey(int index) { return fmt::format("SelectedAvatar_{}", index); }

void SetInteractable(const Ref<Button>& button, bool on) {
    if (Button* b = button.get()) b->interactable = on;
}

constexpr Color kSelectedColor{1, 0.92156863f, 0.015686275f, 1};
}  // namespace

// The parameter order differs from the member order, and skill and price are neighbouring ints, so
// swapping them at a call would compile unnoticed.
Avatar::AvatarData::AvatarData(std::string nameIn, std::string storyIn, int skillIn, int priceIn, std::string buffIn,
                               int freeStageIn, std::string mentIn)
    : name(std::move(nameIn)), story(std::move(storyIn)), ment(std::move(mentIn)), buff(std::move(buffIn)),
      price(priceIn), freeStage(freeStageIn), skill(skillIn) {}

// --- the text assets ---

std::vector<std::string> Avatar::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    // The loop runs one position past the text so that a last line without a line break is still
    // added. For "a", CR LF, CR LF, "b" the result is "a" and "b". Quotes are not considered, so a
    // field cannot contain a line break.
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != '\r' && text[i] != '\n') continue;
        if (i > begin) lines.emplace_back(text.substr(begin, i - begin));
        if (!end && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    return lines;
}

std::vector<std::string> Avatar::SplitFields(std::string_view line) {
    // Counting the quotes up front lets one pass know how many remain after each position. In
    // 1,"a,b",2 the first comma has two quotes after it and cuts, the comma between a and b has
    // one and stays, and the last has none and cuts, giving three fields.
    int quotesAfter = static_cast<int>(std::count(line.begin(), line.end(), '"'));
    std::vector<std::string> fields;
    size_t begin = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') --quotesAfter;
        if (line[i] == ',' && quotesAfter % 2 == 0) {
            fields.emplace_back(line.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    // The rest of the line is a field even when empty, so a trailing comma yields an empty last
    // field and the result is never empty.
    fields.emplace_back(line.substr(begin));
    return fields;
}

std::string Avatar::Trim(std::string_view field) {
    constexpr std::string_view space = " \t\r\n\v\f";
    const size_t first = field.find_first_not_of(space);
    // A blank field ends here, because substr with npos as its start would throw.
    if (first == std::string_view::npos) return {};
    return std::string(field.substr(first, field.find_last_not_of(space) - first + 1));
}

int Avatar::ParseInt(std::string_view field) {
    std::string_view digits = field;
    // One sign at most is removed, so "+-5" fails the digit check below. That check is needed
    // because from_chars alone would accept the leading 12 of "12a" and stop there.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw std::invalid_argument(fmt::format("'{}' is not a whole number", field));
    // from_chars takes a minus sign but no plus sign.
    const std::string_view number = field.front() == '+' ? field.substr(1) : field;
    int value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Only digits are left by now, so what fails here is the range: 2147483648 throws, while
    // -2147483648 still fits.
    if (ec != std::errc() || end != number.data() + number.size())
        throw std::out_of_range(fmt::format("'{}' is outside the 32-bit integer range", field));
    return value;
}

const TextAsset* Avatar::GetLocalizedCSV() const {
    const LocalizationSettings* settings = LocalizationSettings::get();
    const Locale* locale = settings ? settings->selectedLocale() : nullptr;
    const std::string code = locale ? locale->code : "";
    Log::info("현재 로케일 코드: " + code);
    const std::pair<const char*, const std::shared_ptr<TextAsset>*> choices[] = {
        {"en", &AvatarDataEn}, {"ko", &AvatarDataKo}, {"ja", &AvatarDataJa}, {"ru", &AvatarDataRu},
        {"zh", &AvatarDataZh}, {"de", &AvatarDataDe}, {"fr", &AvatarDataFr},
    };
    // Matching by prefix lets regional codes share an asset: "en-US" takes the English one. A
    // matched language returns its own asset even if that is null, and the caller then reports it;
    // English steps in only for codes outside the table.
    for (const auto& [prefix, asset] : choices)
        if (code.starts_with(prefix)) return asset->get();
    Log::warning("지원되지 않는 언어 코드: " + code + ", 기본 영어 CSV 사용");
    return AvatarDataEn.get();
}

// Rows are appended to avatarList without clearing it, so this is meant to run once per component;
// a second call would add the drivers again under new indices.
void Avatar::LoadAvatarDataFromCSV() {
    const TextAsset* csv = GetLocalizedCSV();
    if (!csv) {
        Log::error("CSV 파일이 연결되지 않았습니다.");
        return;
    }
    const std::vector<std::string> lines = SplitLines(csv->text);
    // Index 0 is the header line. SplitLines drops empty lines, so the number i in the log
    // messages counts the non-empty lines, not the lines of the file.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = SplitFields(lines[i]);
        // Columns 1 to 7 are read, hence at least eight fields; extra ones are ignored. Column 0
        // is not read, since a driver's index is its position in avatarList. A skipped row
        // therefore moves the drivers after it down by one, away from their buttons, buffs and
        // saved keys.
        if (fields.size() < 8) {
            Log::warning(fmt::format("CSV {0}번째 줄이 잘못되었습니다. 컬럼 수: {1}", i, fields.size()));
            continue;
        }
        // Every field is parsed before the row is added, so a bad number drops the whole row and
        // leaves no half-filled driver. The loop then goes on with the next row.
        try {
            std::string name = Trim(fields[1]);
            const int price = ParseInt(Trim(fields[2]));
            // A negative price would pay the player for the hire.
            if (price < 0) throw std::invalid_argument(fmt::format("the price {} is below 0", price));
            const int freeStage = ParseInt(Trim(fields[3]));
            std::string ment = Trim(fields[4]);
            std::string story = Trim(fields[5]);
            const int skill = ParseInt(Trim(fields[6]));
            std::string buff = Trim(fields[7]);
            avatarList.emplace_back(std::move(name), std::move(story), skill, price, std::move(buff), freeStage,
                                    std::move(ment));
        } catch (const std::exception& e) {
            Log::error(fmt::format("CSV 파싱 오류 (줄 {0}): {1}", i, e.what()));
        }
    }
    Log::info(fmt::format("CSV 로딩 완료: {0}개 아바타 불러옴.", avatarList.size()));
}

// --- creation and showing the screen ---

void Avatar::awake() {
    LoadAvatarDataFromCSV();
    LocalizationManager::InitLanguageFromLocale();
}

void Avatar::onEnable() {
    // The balance, the hired flag of driver 0 and the defence step must all be in place before
    // LoadAvatar, because the price text and the state of the buy button are worked out from them.
    readBalance();
    writeBalance();
    PlayerPrefs::SetInt(HiredKey(0), 1);
    // Without a game manager the step keeps its earlier value, 0 at first.
    if (const GameManager* gm = GameManager::Instance.get()) step = gm->defenceStep;
    LoadAvatar(PlayerPrefs::GetInt("SelectedAvatar", 0));
    wireButtons();
    // LoadAvatar returns early when the saved index has no driver and then leaves the button
    // untouched, so it is switched off here in any case.
    SetInteractable(saveButton, false);
}

void Avatar::readBalance() {
    totalMoney = Money::ReadSaved();
    // The manager's copy is brought in line with the saved balance at each read.
    if (GameManager* gm = GameManager::Instance.get()) gm->totalMoney = totalMoney;
}

void Avatar::writeBalance() {
    // Shows the totalMoney field as it stands and reads nothing itself, so the field has to be up
    // to date before the call.
    SetText(totalMoneyTxt, Localized(OwnedText()) + ":" + CurrencyFormatter::FormatLocalizedMoney(totalMoney));
}

void Avatar::LoadAvatar(int index) {
    // A saved index can exceed the list, for example when a row was skipped. The selection and the
    // shown texts then stay as they were.
    if (!hasDriver(index)) {
        Log::error(fmt::format("LoadAvatar: 인덱스({0})가 avatarList 범위를 벗어났습니다. 총 {1}개 있음.", index,
                               avatarList.size()));
        return;
    }
    selectedAvatar = index;
    ActivateSelectedAvatar();
    ShowAvatarInfo(selectedAvatar);
    CheckPurchaseAvailability();
    CheckSaveButtonAvailability();
}

void Avatar::wireButtons() {
    Ref<Avatar> self = this;
    auto wire = [](const Ref<Button>& button, std::function<void()> action) {
        if (Button* b = button.get()) {
            // The buttons are wired again on each enabling. Without clearing them first, one click
            // would run its action once for every time the screen had been enabled.
            b->onClick.removeAllListeners();
            b->onClick.addListener(std::move(action));
        }
    };
    for (size_t i = 0; i < avatarButtons.size(); ++i)
        wire(avatarButtons[i], [self, i] {
            if (Avatar* a = self.get()) a->OnAvatarSelected(static_cast<int>(i));
        });
    wire(buyButton, [self] {
        if (Avatar* a = self.get()) a->BuySelectedAvatar();
    });
    wire(saveButton, [self] {
        if (Avatar* a = self.get()) a->SaveSelectedAvatar();
    });
    wire(viewBtn, [self] {
        if (Avatar* a = self.get()) a->imgView();
    });
    wire(closeBtn, [self] {
        if (Avatar* a = self.get()) a->closeImgView();
    });
}

// --- choosing a driver ---

void Avatar::OnAvatarSelected(int index) {
    // The selection changes before the range check, so it can name a driver that is not in the
    // list. That is why buying, saving and viewing each test hasDriver again.
    selectedAvatar = index;
    ActivateSelectedAvatar();
    if (!ShowAvatarInfo(index)) return;
    CheckPurchaseAvailability();
    CheckSaveButtonAvailability();
    Log::info(fmt::format("AvatarSell:{}", index));
}

void Avatar::ActivateSelectedAvatar() {
    if (GameObject* view = avatarView.get()) {
        const auto& children = view->children();
        // Exactly the child at the selected index stays active; with an index beyond the children
        // all of them are switched off.
        for (size_t i = 0; i < children.size(); ++i) children[i]->setActive(static_cast<int>(i) == selectedAvatar);
    }
    const Color other = HexToColor("223F87");
    for (size_t i = 0; i < avatarButtons.size(); ++i) {
        Button* b = avatarButtons[i].get();
        Image* image = b ? b->gameObject().getComponent<Image>() : nullptr;
        if (image) image->color = static_cast<int>(i) == selectedAvatar ? kSelectedColor : other;
    }
}

bool Avatar::ShowAvatarInfo(int index) {
    if (!hasDriver(index)) {
        Log::error(fmt::format("ShowAvatarInfo: 인덱스({0})가 avatarList 범위를 벗어났습니다. 총 {1}개 있음.", index,
                               avatarList.size()));
        return false;
    }
    const AvatarData& d = avatarList[static_cast<size_t>(index)];
    SetText(nameTxt, d.name);
    SetText(storyTxt, d.story);
    SetText(buffTxt, d.buff);
    SetText(skillTxt, "+" + CurrencyFormatter::FormatLocalizedMoney(d.skill));
    if (isHired(index)) {
        SetText(priceTxt, Localized(HiredText()));
        SetText(freeTxt, "");
        return true;
    }
    // With a free stage of 3, step 2 shows the price and step 3 already shows the free text. The
    // comparison must agree with those in CheckPurchaseAvailability and BuySelectedAvatar, or the
    // label would promise something the purchase does not do.
    SetText(priceTxt, step >= d.freeStage ? Localized(FreeText()) : CurrencyFormatter::FormatLocalizedMoney(d.price));
    SetText(freeTxt, Localized(DefenseZoneText()) + std::to_string(d.freeStage) + Localized(FreeWhenUnlockedText()));
    return true;
}

void Avatar::CheckPurchaseAvailability() {
    if (!hasDriver(selectedAvatar)) return;
    if (isHired(selectedAvatar)) {
        SetInteractable(buyButton, false);
        return;
    }
    // The balance may have changed since the screen was opened, so it is read again before
    // deciding. With a price of 500, a balance of 500 is enough; below that the button works only
    // once the free stage is reached.
    readBalance();
    const AvatarData& d = avatarList[static_cast<size_t>(selectedAvatar)];
    SetInteractable(buyButton, totalMoney >= d.price || step >= d.freeStage);
}

void Avatar::CheckSaveButtonAvailability() {
    if (!hasDriver(selectedAvatar)) return;
    // The default of -1 matches no driver, so a hired driver can still be saved while no choice
    // has been stored. LoadAvatar uses 0 as its default instead, to have a driver to show.
    SetInteractable(saveButton,
                    isHired(selectedAvatar) && PlayerPrefs::GetInt("SelectedAvatar", -1) != selectedAvatar);
}

// --- hiring and the active driver ---

void Avatar::BuySelectedAvatar() {
    if (!hasDriver(selectedAvatar)) return;
    const AvatarData& d = avatarList[static_cast<size_t>(selectedAvatar)];
    // Once the free stage is reached the whole money part is skipped: the balance is neither
    // checked nor changed. Otherwise it is reread and tested here, so the hire does not rely on
    // the button's earlier state.
    if (step < d.freeStage) {
        readBalance();
        if (totalMoney < d.price) {
            OpenAlert("금액이 부족합니다.");
            return;
        }
        // Only the key: the lobby reads the balance again when it is shown.
        totalMoney = Money::Add(totalMoney, -static_cast<std::int64_t>(d.price));
        writeBalance();
        Money::WriteSaved(totalMoney);
    }
    // The flag has to be stored before the refresh calls below, since all three read it through
    // isHired to disable buying, show the hired text and enable saving.
    PlayerPrefs::SetInt(HiredKey(selectedAvatar), 1);
    OpenAlert(d.name + "를 채용 했습니다!");
    CheckPurchaseAvailability();
    ShowAvatarInfo(selectedAvatar);
    CheckSaveButtonAvailability();
}

void Avatar::SaveSelectedAvatar() {
    if (!hasDriver(selectedAvatar)) return;
    if (!isHired(selectedAvatar)) {
        SetText(messageTxt, "채용되지 않은 아바타는 저장할 수 없습니다.");
        return;
    }
    PlayerPrefs::SetInt("SelectedAvatar", selectedAvatar);
    SetInteractable(saveButton, false);
    // The car's buff values follow the active driver, so they are stored together with the choice.
    // PlayerPrefs::Save at the end of that method comes after the SelectedAvatar write above.
    SaveBuffValues(selectedAvatar);
    OpenAlert(avatarList[static_cast<size_t>(selectedAvatar)].name + "를 저장 했습니다!");
}

void Avatar::SaveBuffValues(int index) {
    // The bound is the size of buffs, not of avatarList: the buffs are set in the scene and the
    // drivers come from the text asset, so the two lengths can differ.
    if (index < 0 || index >= static_cast<int>(buffs.size())) {
        Log::warning("잘못된 인덱스입니다.");
        return;
    }
    const BuffData& b = buffs[static_cast<size_t>(index)];
    Log::info(fmt::format("Buff Values save - Speed: {0}, Boost: {1}, Engine: {2}, Brake: {3}, Steering: {4}",
                          b.buffSpeed, b.buffBoost, b.buffEngine, b.buffBrake, b.buffSteering));
    // Each buff is floored at 0, so a value of -0.2 is stored as 0. The log line above prints the
    // values before this step.
    PlayerPrefs::SetFloat("buffSpeed", std::max(b.buffSpeed, 0.0f));
    PlayerPrefs::SetFloat("buffBoost", std::max(b.buffBoost, 0.0f));
    PlayerPrefs::SetFloat("buffEngine", std::max(b.buffEngine, 0.0f));
    PlayerPrefs::SetFloat("buffBrake", std::max(b.buffBrake, 0.0f));
    PlayerPrefs::SetFloat("buffSteering", std::max(b.buffSteering, 0.0f));
    PlayerPrefs::Save();
    Log::info(fmt::format("Buff {0} 저장 완료!", index));
}

// --- the portrait viewer, the alert and back ---

void Avatar::imgView() {
    if (!hasDriver(selectedAvatar)) return;
    // The portrait and its line of text are a reward for hiring; for other drivers only the alert
    // appears and the viewer stays closed.
    if (!isHired(selectedAvatar)) {
        OpenAlert(Localized(AfterRecruitText()));
        return;
    }
    GameObject* viewer = imgViewer.get();
    if (viewer) {
        viewer->setActive(true);
        const auto& children = viewer->children();
        // Writing i + 2 < size instead of i < size - 2 matters because the size is unsigned: with
        // one child the subtraction would wrap to a huge number. With five children, indices 0 to
        // 2 are switched.
        for (size_t i = 0; i + 2 < children.size(); ++i)
            children[i]->setActive(static_cast<int>(i) == selectedAvatar);
    }
    const AvatarData& d = avatarList[static_cast<size_t>(selectedAvatar)];
    SetText(nameTxt2, d.name);
    SetText(mentTxt, d.ment);
}

void Avatar::closeImgView() {
    if (GameObject* viewer = imgViewer.get()) viewer->setActive(false);
}

void Avatar::OpenAlert(const std::string& message) {
    if (GameObject* panel = alertPanel.get()) panel->setActive(true);
    SetText(messageTxt, message);
    startRoutine(CloseAlert());
}

Routine Avatar::CloseAlert() {
    co_await WaitForSeconds(1.0f);
    // The panel is looked up again after the wait, because it may have gone during that second.
    if (GameObject* panel = alertPanel.get()) panel->setActive(false);
}

void Avatar::back() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    gm->lobbyScene();
    // Unloading comes last, since this component belongs to the scene being unloaded. Without a
    // game manager the method has already returned and the screen stays open.
    if (AvatarSceneLoad* loader = gm->avatarSceneLoad.get()) loader->UnloadAvatarScene();
}

Color Avatar::HexToColor(const std::string& hex) {
    const auto hexDigit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Any other character gives white, including a leading '#', so codes are passed without it. An
    // empty string passes this test and is turned away by the length check below.
    if (!std::all_of(hex.begin(), hex.end(), [&](char c) { return hexDigit(c) >= 0; })) return Color::white();
    // #RGB, #RGBA, #RRGGBB or #RRGGBBAA.
    const size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return Color::white();
    const size_t width = n <= 4 ? 1 : 2;
    // Channels start at 255, so a code without alpha digits is opaque. "223F87" gives 34, 63, 135
    // and alpha 255.
    int channel[4] = {255, 255, 255, 255};
    for (size_t c = 0; c * width < n; ++c) {
        int v = 0;
        for (size_t k = 0; k < width; ++k) v = v * 16 + hexDigit(hex[c * width + k]);
        // Multiplying by 17 doubles a single hex digit: A is 10 and becomes 170, the same as AA.
        channel[c] = width == 1 ? v * 17 : v;
    }
    return Color::FromBytes(channel[0], channel[1], channel[2], channel[3]);
}

// Only a stored 1 counts as hired; a missing key reads as 0.
bool Avatar::isHired(int index) const { return PlayerPrefs::GetInt(HiredKey(index), 0) == 1; }

// The size is cast to int so that the comparison is signed. This is the guard to call before
// avatarList is indexed, and with an empty list it is false for every index.
bool Avatar::hasDriver(int index) const { return index >= 0 && index < static_cast<int>(avatarList.size()); }
