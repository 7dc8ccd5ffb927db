#pragma once
#include <string>
#include <vector>

#include "army/PlacedFighter.h"

class ArmyHost;
class Prefs;

// The player's army between levels and runs: one JSON text under "myarmy" (RecordJson's "Items" wrapper of
// PlacedFighter entries, in army-list order, rockets left out). Saved after a merge and a purchase, when a
// fight starts and after the default army is placed; read at every level's preparation, so the army that
// started a fight is the one that comes back. Main thread only; the army manager's saveCurrentArmy,
// loadSavedArmy, generateFromSaved and startMyArmy come here.
//
// Nothing the player had is lost to a stored army that can't be placed whole: an unreadable one is set aside
// and the default army takes its place; entries that name no cell of the player's grid, or a cell an
// earlier entry took, are left out (one fighter per cell, so never more than the grid holds) and the rest is
// placed. Either way the stored text as it was goes to the backups: "myarmy_backup" holds the newest,
// "myarmy_backup_2" and "myarmy_backup_3" the ones before it.
class SavedArmy {
  public:
    static constexpr int backupCount = 3;
    // The "RAW DATA" console line shows this much of the stored text: a full grid's army whole.
    static constexpr size_t rawShownBytes = 960;

    explicit SavedArmy(ArmyHost& army) : army_(army) {}

    // Rebuilds the working list from the living player fighters and stores it.
    void save();
    // Replaces the working list with the stored army, as much of it as the grid can place; nothing when
    // none is stored. Left-out entries are written away at once: the stored army becomes the placed one.
    void load();
    // Creates a player fighter for every entry of the working list; an entry naming no cell is skipped.
    void generate();
    // The stored army, or the default army (two level-0 ranged fighters on "11" and "13"), which is saved.
    void start();
    // The army as last saved or loaded.
    const std::vector<PlacedFighter>& data() const { return data_; }

  private:
    std::vector<PlacedFighter> onePerCell(const std::vector<PlacedFighter>& entries,
                                          std::string* firstLeftOut) const;
    void setAside(Prefs& prefs, const std::string& raw, const std::string& why);
    static void keepInBackup(Prefs& prefs, const std::string& raw);

    ArmyHost& army_;
    std::vector<PlacedFighter> data_;
};
