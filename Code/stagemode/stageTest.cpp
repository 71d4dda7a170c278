/*
 * Turns typed text into progress numbers held by GameManager. The three input handlers share one
 * path: read fetches the field's text, ParseWhole yields an int or nothing, and Store puts the
 * number in the active mode's field and in its preference key. Text that doesn't parse is logged
 * and changes neither. The mode flags are checked on each call, so one input field can write to
 * different targets.
 */
#include "Code/stagemode/stageTest.h"

#include <fmt/format.h>

#include <charconv>
#include <string_view>

#include "Code/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/InputField.h"

namespace {
const auto reg = ComponentType<stageTest>("stageTest")
                     .field("inputStage", &stageTest::inputStage)
                     .field("inputLevel", &stageTest::inputLevel)
                     .field("inputStep", &stageTest::inputStep)
                     .field("SetTest", &stageTest::SetTest)
                     .method("onStage", &stageTest::onStage)
                     .method("onLevel", &stageTest::onLevel)
                     .method("onStep", &stageTest::onStep)
                     .method("OnTest", &stageTest::OnTest);

// Writes the number into the field and the field's new value into its key.
void Store(int& field, const char* key, int value) {
    field = value;
    PlayerPrefs::SetInt(key, field);
}
}  // namespace

std::optional<int> stageTest::ParseWhole(const std::string& text) {
    std::string_view s = text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // from_chars accepts a leading minus but no plus, so one plus is dropped here: "+12" gives 12.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it can't use, so end must have reached the end of
    // the text: "12a" reads 12, stops at the a and gives none. A number too big for int sets ec
    // and gives none as well.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

void stageTest::start() {
    for (const Ref<InputField>* f : {&inputStage, &inputLevel, &inputStep})
        if (InputField* field = f->get()) field->setText("");
}

std::optional<int> stageTest::read(const Ref<InputField>& field, const char* what) const {
    // An unset field counts as empty text, which ends in the logged error below.
    const std::string text = field ? field->text() : std::string();
    const std::optional<int> value = ParseWhole(text);
    if (!value) Log::error(fmt::format("stageTest: the {} \"{}\" is not a whole number", what, text));
    return value;
}

void stageTest::onStage() {
    GameManager* gm = GameManager::Instance.get();
    // Reading comes before the manager check, so bad text is logged even without a GameManager.
    const std::optional<int> value = read(inputStage, "area");
    if (!gm || !value) return;
    // Racing is tested first and wins if both flags are set. With only defenceMode on, "7" goes to
    // defenceStage.
    if (gm->racingMode)
        Store(gm->racingStage, "racingStage", *value);
    else if (gm->defenceMode)
        Store(gm->defenceStage, "defenceStage", *value);
    else
        Store(gm->stage, "Stage", *value);
}

void stageTest::onLevel() {
    GameManager* gm = GameManager::Instance.get();
    const std::optional<int> value = read(inputLevel, "zone index");
    if (!gm || !value) return;
    // The defence mode has no zone of its own: it writes the normal one.
    if (gm->racingMode)
        Store(gm->racingLevel, "racingLevel", *value);
    else
        Store(gm->level, "Level", *value);
}

void stageTest::onStep() {
    GameManager* gm = GameManager::Instance.get();
    const std::optional<int> value = read(inputStep, "step");
    if (!gm || !value) return;
    if (gm->racingMode)
        Store(gm->racingStep, "racingStep", *value);
    else if (gm->defenceMode)
        Store(gm->defenceStep, "defenceStep", *value);
    else
        Store(gm->step, "Step", *value);
}

void stageTest::OnTest() {
    if (GameObject* content = SetTest.get()) content->setActive(!content->activeSelf());
}
