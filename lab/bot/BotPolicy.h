#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

// How the bot spends its gold and which pair it merges first. Every policy buys while gold allows and
// merges every equal pair it finds; they differ in the kind they buy and the order of the merges.
//   greedy-merge  buys the kind that makes a first-level pair, else the cheaper; merges the lowest pair first
//   random        buys either kind it can pay, at random; merges a random pair
//   ranged-first  buys ranged fighters while it can pay one, melee ones only then; merges the lowest first
//   arrange       buys and merges as greedy-merge, then arranges the grid as a person would before the
//                 fight: melee in front, ranged behind, the strongest where the enemy is (GridArrangement)
class BotPolicy {
  public:
    enum class Kind { melee, ranged };

    // What a purchase decision looks at.
    struct Shop {
        bool canPayMelee = false, canPayRanged = false;
        int32_t meleeCost = 0, rangedCost = 0;
        int firstLevelMelee = 0, firstLevelRanged = 0;  // fighters of the first level on the grid
    };

    static const std::vector<std::string>& names();
    // nullopt for a name that is not a policy.
    static std::optional<BotPolicy> named(const std::string& name);
    const std::string& name() const { return name_; }
    bool arranges() const { return style_ == Style::arrange; }

    // The kind to buy next, or nullopt when nothing can be paid. random draws from rng.
    std::optional<Kind> purchase(const Shop& shop, std::mt19937_64& rng) const;
    // Index of the pair to merge first among pairs listed with their positions (lowest level first or not,
    // as given); pairs must not be empty.
    size_t mergeFirst(const std::vector<int>& pairPositions, std::mt19937_64& rng) const;

  private:
    enum class Style { greedyMerge, random, rangedFirst, arrange };
    BotPolicy(std::string name, Style style) : name_(std::move(name)), style_(style) {}
    std::string name_;
    Style style_;
};
