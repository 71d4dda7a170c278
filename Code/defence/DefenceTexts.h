// The defence mode's seven-language texts, shared by the popup and the
// spawner's HUD, and the popup titles that stay Korean in every language.
#pragma once

#include <fmt/format.h>

#include <string>

#include "Code/services/localization/LocalizationManager.h"

namespace DefenceTexts {
using LText = LocalizationManager::LocalizationText;

inline LText Raid() {
    return {"{0}st Raid!", "{0}차 출몰", "第{0}次出没", "{0}-я волна появления", "第{0}次出没", "{0}. Angriff!",
            "{0}ᵉ Attaque !"};
}
inline LText ZombieUnit() { return {"zombies", "마리", "体", "зомби", "只丧尸", "zombies", "zombies"}; }
inline LText IncomingZombies() {
    return {"Incoming Zombies", "좀비무리 접근중!", "ゾンビ接近中！", "Зомби появились", "丧尸出没",
            "Zombiehorde nähert sich!", "Une horde de zombies approche!"};
}
inline LText Difficulty() {
    return {"Difficulty {0}", "단계 {0}", "難易度 {0}", "Сложность {0}", "难度 {0}", "Stufe {0}", "Niveau {0}"};
}
inline LText NextWave() {
    return {"{0}seconds until the next wave", "다음 출몰까지 {0}초 남았습니다", "次の出現まで{0}秒",
            "Следующее появление через {0} секунд", "距离下一波出现还有{0}秒", "Nächster Angriff in {0} Sekunden!",
            "Prochaine apparition dans {0} secondes!"};
}

inline std::string Text(const LText& text) { return LocalizationManager::GetLocalizedText(text); }
template <class... Args> std::string Format(const LText& text, Args&&... args) {
    return fmt::format(fmt::runtime(Text(text)), std::forward<Args>(args)...);
}
// "{0}{1}": the number and the unit with no space (7zombies, 12마리).
inline std::string ZombieCount(int n) { return fmt::format("{0}{1}", n, Text(ZombieUnit())); }

// Korean in every language.
inline constexpr const char* kStartTitle = "방어 시작";
inline constexpr const char* kClearTitle = "방어 성공!";
inline constexpr const char* kStepClearTitle = "단계 성공!";
inline constexpr const char* kAllClearTitle = "모두 완료!";
inline constexpr const char* kFailedTitle = "방어 실패!";
inline constexpr const char* kCrashTitle = "충돌발생";
inline constexpr const char* kStepClearLine = "{0} 단계 성공";
}  // namespace DefenceTexts
