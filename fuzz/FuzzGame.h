#pragma once
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

class GameRunner;
class GameController;
class PrefStore;

// The whole game for a harness: the shipped content (loaded once per process) run headless on a data dir,
// driven by script lines. Hostile data may leave any screen up, so a line that can't be carried out (a
// control not shown, a cell without a fighter) is passed over and the play goes on.
class FuzzGame {
  public:
    // Starts the process on dataDir, which holds whatever the harness put there.
    explicit FuzzGame(const std::filesystem::path& dataDir);
    ~FuzzGame();
    FuzzGame(const FuzzGame&) = delete;
    FuzzGame& operator=(const FuzzGame&) = delete;

    // Each line on its own: a failing one does not stop the next.
    void play(const std::string& lines);
    PrefStore& store();
    // nullptr before the game scene is built.
    GameController* controller() const;

  private:
    std::ostringstream out_;
    std::unique_ptr<GameRunner> runner_;
};
