/*
 * Maps a policy name to a style and lets that style settle two choices: which kind to buy and
 * which pair to merge. Randomness comes from the caller's generator, which advances only under the
 * random style, so the other styles answer alike for the same input.
 */
#include "lab/bot/BotPolicy.h"

#include <algorithm>

const std::vector<std::string>& BotPolicy::names() {
    // A policy listed here also needs its branch in named() and its case in purchase().
    static const std::vector<std::string> list = {"greedy-merge", "random", "ranged-first", "arrange"};
    return list;
}

std::optional<BotPolicy> BotPolicy::named(const std::string& name) {
    if (name == "greedy-merge") return BotPolicy(name, Style::greedyMerge);
    if (name == "random") return BotPolicy(name, Style::random);
    if (name == "ranged-first") return BotPolicy(name, Style::rangedFirst);
    if (name == "arrange") return BotPolicy(name, Style::arrange);
    return std::nullopt;
}

std::optional<BotPolicy::Kind> BotPolicy::purchase(const Shop& shop, std::mt19937_64& rng) const {
    if (!shop.canPayMelee && !shop.canPayRanged) return std::nullopt;
    if (!shop.canPayMelee) return Kind::ranged;
    if (!shop.canPayRanged) return Kind::melee;
    switch (style_) {
        case Style::random:
            return rng() % 2 == 0 ? Kind::melee : Kind::ranged;
        case Style::rangedFirst:
            return Kind::ranged;
        case Style::greedyMerge:
        case Style::arrange:
            // A lone first-level fighter waits for its partner; otherwise the cheaper kind buys more.
            if (shop.firstLevelMelee % 2 == 1) return Kind::melee;
            // Melee is tested first: 3 melee and 1 ranged buy melee, 2 and 1 buy ranged. With both
            // even, equal prices fall to melee.
            if (shop.firstLevelRanged % 2 == 1) return Kind::ranged;
            return shop.rangedCost < shop.meleeCost ? Kind::ranged : Kind::melee;
    }
    return std::nullopt;
}

size_t BotPolicy::mergeFirst(const std::vector<int>& pairPositions, std::mt19937_64& rng) const {
    // The remainder needs a non-empty list. The other styles take the first of equal lowest pairs:
    // positions 4, 2, 2 give index 1.
    if (style_ == Style::random) return static_cast<size_t>(rng() % pairPositions.size());
    // Merging from the bottom up lets one merge's result find its own partner next.
    return static_cast<size_t>(std::min_element(pairPositions.begin(), pairPositions.end()) -
                               pairPositions.begin());
}
