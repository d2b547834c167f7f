/*
 * Turns credits, coins and the coin rules into the attract prompt and its words.
 */
#include "game/coin_rules.h"

#include <algorithm>

namespace bw {

AttractPrompt AttractPromptFor(int credits, int coins, const CoinRules& rules) {
    if (rules.freePlay || credits > 0) return {.pressStart = true};
    // Example: at 3 coins a credit with 1 paid, coinsNeeded is 2 and someInserted is set, giving
    // "INSERT 2 MORE COINS". A count below 1 is treated as 1.
    const int perCredit = std::max(1, rules.coinsPerCredit);
    const int paid = std::clamp(coins, 0, perCredit - 1);
    return {.coinsNeeded = perCredit - paid, .someInserted = paid > 0};
}

std::string AttractPromptText(const AttractPrompt& prompt) {
    if (prompt.pressStart) return "PRESS START";
    if (prompt.coinsNeeded == 1 && !prompt.someInserted) return "INSERT COIN";
    return "INSERT " + std::to_string(prompt.coinsNeeded) + (prompt.someInserted ? " MORE" : "") +
           (prompt.coinsNeeded == 1 ? " COIN" : " COINS");
}

}  // namespace bw
