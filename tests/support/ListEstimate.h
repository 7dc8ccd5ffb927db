#pragma once
#include <cstddef>
#include <vector>

// The strength estimate done the slow, obvious way on explicit lists of positions, one entry per unit. Tests
// and benchmarks compare the counting estimate with it; its lists double every step, so keep inputs small.
class ListEstimate {
  public:
    // Same contract as StrengthEstimate::enemyWins; works on its own copies of the lists.
    static bool canEnemyWin(std::vector<int> enemy, std::vector<int> player, int step, int max) {
        for (;; ++step) {
            cancelPairs(enemy, player);
            std::vector<int> next = split(enemy);
            if (player.empty()) return !enemy.empty();
            if (enemy.empty()) return false;
            if (step > max + 1) return false;
            enemy = std::move(next);
        }
    }

  private:
    // At most 100 passes; each removes the first enemy entry that has an equal player entry, with the first
    // such player entry. The passes stop early when the pair was the enemy's last entry.
    static void cancelPairs(std::vector<int>& enemy, std::vector<int>& player) {
        for (int pass = 0; pass < 100; ++pass) {
            bool removed = false;
            std::size_t i = 0;
            for (; i < enemy.size(); ++i) {
                for (std::size_t j = 0; j < player.size(); ++j) {
                    if (enemy[i] != player[j]) continue;
                    enemy.erase(enemy.begin() + static_cast<std::ptrdiff_t>(i));
                    player.erase(player.begin() + static_cast<std::ptrdiff_t>(j));
                    removed = true;
                    break;
                }
                if (removed) break;
            }
            if (!removed || i >= enemy.size()) return;
        }
    }

    static std::vector<int> split(const std::vector<int>& enemy) {
        std::vector<int> next;
        next.reserve(enemy.size() * 2);
        for (int position : enemy) {
            if (position - 1 > 0) {
                next.push_back(position - 1);
                next.push_back(position - 1);
            } else {
                next.push_back(0);
            }
        }
        return next;
    }
};
