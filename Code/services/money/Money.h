// The money balance: GameManager::totalMoney in memory, "totalMoney" in the
// preference store. Every change of the balance is worked out by Money::Add,
// so a balance never wraps past the largest int: a near-full balance that took
// a reward and wrapped negative would be saved, and the next launch would set
// the negative balance to 0.
#pragma once

#include <cstdint>
#include <string_view>

class GameManager;

namespace Money {

// The preference-store key of the balance.
inline constexpr std::string_view kBalanceKey = "totalMoney";

// balance + amount (a negative amount pays out), held inside the int range.
int Add(int balance, std::int64_t amount);

// The saved balance (0 when the key is missing).
int ReadSaved();

// Writes the saved balance; the store's next save keeps it.
void WriteSaved(int balance);

// GameManager::totalMoney = Add(GameManager::totalMoney, amount), then the key
// takes the new balance (no save). Returns the new balance.
int AddToBalance(GameManager& gm, std::int64_t amount);

}  // namespace Money
