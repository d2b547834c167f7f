#pragma once
// Coins and credits as the operator sets them (options.ini): free play, or so many coins a
// credit. The match counts coins into credits by these rules; the attract prompt says what a
// start needs.
#include <cstdint>
#include <string>

namespace bw {

struct CoinRules {
    bool freePlay = false;   // a start needs no credit
    int coinsPerCredit = 1;  // each this many coins make one credit (1 to 9)

    friend bool operator==(const CoinRules&, const CoinRules&) = default;
};

// What the blinking prompt of attract mode asks for.
struct AttractPrompt {
    bool pressStart = false;    // a start is possible: free play, or a credit is in
    int coinsNeeded = 0;        // otherwise the coins a credit still needs, 1 or more
    bool someInserted = false;  // part of that credit is paid already

    friend bool operator==(const AttractPrompt&, const AttractPrompt&) = default;
};

// credits: unspent credits; coins: coins towards the next credit.
AttractPrompt AttractPromptFor(int credits, int coins, const CoinRules& rules);

// The prompt in words: "PRESS START", "INSERT COIN", "INSERT 2 COINS", "INSERT 1 MORE COIN".
std::string AttractPromptText(const AttractPrompt& prompt);

}  // namespace bw
