// The whole game on a store whose integers are hostile: the input is lines of "KEY VALUE" (a 32-bit
// integer) stored before the start, for the game's keys or any other. The game is then played: purchases,
// a merge, a fight, a won level and a retry. No hang, no wrapped arithmetic (the sanitizers),
// every line short; the level stays at 1 or more and a purchase never pays the buyer.
#include <charconv>
#include <cstdio>
#include <sstream>

#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "army/ArmyManager.h"
#include "economy/GoldManager.h"
#include "flow/GameController.h"
#include "game/PlayerSettings.h"
#include "platform/store/PrefStore.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: stored integers: %s\n", what);
    std::abort();
}

void storeLines(PrefStore& store, std::string_view text) {
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.rfind(' ');
        if (space == std::string::npos) continue;
        int32_t value = 0;
        const char* first = line.data() + space + 1;
        const char* last = line.data() + line.size();
        if (std::from_chars(first, last, value).ec != std::errc()) continue;
        store.setInt(line.substr(0, space), value);
    }
}

void checkGame(const FuzzGame& game) {
    GameController* gm = game.controller();
    if (!gm || !gm->managers().playerSettings || !gm->managers().goldManager) return;
    check(gm->managers().playerSettings->savedLevel() >= 1, "a level below 1");
    check(gm->managers().goldManager->cost(FamilyId::melee) > 0 &&
              gm->managers().goldManager->cost(FamilyId::ranged) > 0,
          "a price of nothing or less");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::quietLog();
    const std::filesystem::path dataDir = FuzzSupport::scratchDir() / "data";
    std::filesystem::remove_all(dataDir);
    {
        auto store = PrefStore::open(dataDir / "prefs.db", nullptr);
        if (!store) std::abort();
        storeLines(*store, FuzzSupport::text(data, size));
    }
    {
        FuzzGame game(dataDir);
        game.play("wait 4.2\npress meleeButtonGold\npress fireButtonGold\ndrag 11 13\npress rocketButton");
        checkGame(game);
        game.play("press startFightButton\nwait 3");
        if (GameController* gm = game.controller()) {
            gm->nextLevel();  // the fight won, whatever the fight did
            game.play("wait 1");
            checkGame(game);
            gm->restartLevel();  // and the next one lost
            game.play("wait 1");
            checkGame(game);
        }
    }
    FuzzSupport::checkLog();
    return 0;
}
