// The saved army ("myarmy") as the game finds it in the store: placed at the first level, merged, fought
// with and saved, then read back for the level's retry. Whatever the text, the grid gets at most one fighter
// a cell, what could not be placed whole is kept in the backup as it was, and the army the game stores
// afterwards reads back as it wrote it.
#include <set>

#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "army/ArmyManager.h"
#include "army/RecordJson.h"
#include "flow/GameController.h"
#include "platform/store/PrefStore.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: saved army: %s\n", what);
    std::abort();
}

// A player's grid holds one fighter a cell.
void checkGrid(const FuzzGame& game) {
    GameController* gm = game.controller();
    if (!gm || !gm->managers().armyManager) return;
    std::set<const GameObject*> cells;
    size_t standing = 0;
    for (const Ref<GameObject>& unit : gm->managers().armyManager->playerFighters()) {
        if (!unit || unit->markedForDestroy()) continue;
        ++standing;
        cells.insert(unit->parent());
    }
    check(cells.size() == standing, "two fighters in one cell");
    check(standing <= 15, "more fighters than cells");
}

void checkStoredArmy(PrefStore& store) {
    if (!store.has("myarmy")) return;
    std::vector<PlacedFighter> army;
    try {
        army = RecordJson::fromJson<PlacedFighter>(store.getString("myarmy"));
    } catch (const RecordJson::FormatError&) {
        check(false, "the army the game stored does not read back");
    }
    std::set<std::string> cells;
    for (const PlacedFighter& entry : army) check(cells.insert(entry.coord).second, "a stored cell twice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::quietLog();
    const std::filesystem::path dataDir = FuzzSupport::scratchDir() / "data";
    std::filesystem::remove_all(dataDir);
    const std::string stored(FuzzSupport::text(data, size));
    {
        auto store = PrefStore::open(dataDir / "prefs.db", nullptr);
        if (!store || !store->setString("myarmy", stored)) std::abort();
    }
    {
        FuzzGame game(dataDir);
        game.play("wait 4.2");
        checkGrid(game);
        const bool backedUp = game.store().has("myarmy_backup");
        check(!backedUp || game.store().getString("myarmy_backup") == stored, "the backup is not the text");
        game.play("drag 11 13\ndrag 00 01\npress startFightButton\nwait 1");
        checkGrid(game);
        checkStoredArmy(game.store());
        if (GameController* gm = game.controller()) {
            gm->restartLevel();  // the level again, with the army read back as the game stored it
            game.play("frames 2");
            checkGrid(game);
        }
    }
    FuzzSupport::checkLog();
    return 0;
}
