#pragma once
#include <string>
#include <vector>

#include "army/DataModel.h"

class CharacterManager;

// The player's army between levels and runs: one JSON text under "myarmy" (JsonHelper's "Items" wrapper of
// DataModel entries, in army-list order, rockets left out). Saved after a merge, when a fight starts and
// after the default army is placed; read at every level's preparation, so the army that started a fight is
// the one that comes back. An unreadable stored army is kept under "myarmy_backup" and the default army takes
// its place. Main thread only; the army manager's saveCurrentArmy, loadSavedArmy, generatefromSaved and
// startMyArmy come here.
class SavedArmy {
  public:
    explicit SavedArmy(CharacterManager& army) : army_(army) {}

    // Rebuilds the working list from the living player fighters and stores it.
    void save();
    // Replaces the working list with the stored army; nothing when none is stored.
    void load();
    // Creates a player fighter for every entry of the working list; an entry naming no cell is skipped.
    void generate();
    // The stored army, or the default army (two level-0 ranged fighters on "11" and "13"), which is saved.
    void start();
    // The army as last saved or loaded.
    const std::vector<DataModel>& data() const { return data_; }

  private:
    void setAside(const std::string& raw, const std::string& why);

    CharacterManager& army_;
    std::vector<DataModel> data_;
};
