/*
 * Works out balance changes in 64 bits and keeps the stored balance in step with the one in
 * GameManager.
 */
#include "Code/services/money/Money.h"

#include <algorithm>
#include <limits>

#include "Code/game/GameManager.h"
#include "engine/prefs/Prefs.h"

namespace Money {

int Add(int balance, std::int64_t amount) {
    // The amounts come from int arithmetic: their 64-bit sum cannot overflow.
    const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
    // The clamp makes the cast lossless: 2,147,483,000 plus 1,000 is 2,147,484,000, which is held
    // at 2,147,483,647.
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int ReadSaved() { return PlayerPrefs::GetInt(kBalanceKey, 0); }

void WriteSaved(int balance) { PlayerPrefs::SetInt(kBalanceKey, balance); }

int AddToBalance(GameManager& gm, std::int64_t amount) {
    gm.totalMoney = Add(gm.totalMoney, amount);
    WriteSaved(gm.totalMoney);
    return gm.totalMoney;
}

}  // namespace Money
