#include "army/SavedArmy.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "army/ArmyHost.h"
#include "army/CatalogueEntry.h"
#include "army/Fighter.h"
#include "army/FighterFamily.h"
#include "army/GridCells.h"
#include "army/RecordJson.h"
#include "game/Prefs.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogText.h"
#include "platform/engine/Scene.h"

namespace {

// The catalogue position of a saved id in its family; ids far outside the catalogues still come out below or
// above them.
int savedPosition(int32_t charId, const FighterFamily& family) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{charId} - family.idBase, INT32_MIN, INT32_MAX));
}

// The stored text of a key; a key that holds a number gives the number's digits, so its value can still be
// kept.
std::string storedText(const Prefs& prefs, PrefKey key) {
    const std::string notText("\x01");
    const std::string text = prefs.getString(key, notText);
    return text == notText ? std::to_string(prefs.getInt(key, 0)) : text;
}

std::string quoted(PrefKey key) {
    return "\"" + std::string(textOf(key)) + "\"";
}

}  // namespace

void SavedArmy::save() {
    data_.clear();
    for (const Ref<GameObject>& unit : army_.playerFighters()) {
        Fighter* fighter = unit ? unit->getComponent<Fighter>() : nullptr;
        const CatalogueEntry* own = fighter ? fighter->record() : nullptr;
        if (!own || own->isRocket) continue;
        PlacedFighter entry{own->id, unit->parent() ? unit->parent()->name() : "",
                            familyOf(own->family).storedFlag, 0};
        Log::debug(RecordJson::toJsonValue(entry).dump());
        data_.push_back(std::move(entry));
    }
    Prefs::of(army_.field().engine()).setString(PrefKey::myarmy, RecordJson::toJson(data_));
    Log::debug("Army Saved!");
}

void SavedArmy::load() {
    Prefs prefs = Prefs::of(army_.field().engine());
    if (!prefs.has(PrefKey::myarmy)) return;
    const std::string raw = storedText(prefs, PrefKey::myarmy);
    Log::debug("RAW DATA: " + LogText::shown(raw, rawShownBytes));
    std::vector<PlacedFighter> entries;
    try {
        entries = RecordJson::fromJson<PlacedFighter>(raw);
    } catch (const RecordJson::FormatError& e) {
        setAside(prefs, raw, e.what());
        return;
    }
    std::string firstLeftOut;
    data_ = onePerCell(entries, &firstLeftOut);
    if (data_.size() == entries.size()) return;
    {
        auto step = prefs.batch();
        keepInBackup(prefs, raw);
        prefs.setString(PrefKey::myarmy, RecordJson::toJson(data_));
    }
    Log::write("*** saved army: " + std::to_string(entries.size() - data_.size()) + " of " +
               std::to_string(entries.size()) + " entries name no free cell of the grid (the first: " +
               firstLeftOut + "); kept in " + quoted(PrefKey::myarmyBackup) + ", the others placed");
}

// The entries in order, each kept when it names a cell of the player's grid that no earlier entry took.
std::vector<PlacedFighter> SavedArmy::onePerCell(const std::vector<PlacedFighter>& entries,
                                                 std::string* firstLeftOut) const {
    GameObject* grid = GridCells::of(army_.stage(), true);
    std::set<std::string> taken;
    std::vector<PlacedFighter> kept;
    for (const PlacedFighter& entry : entries) {
        if (GridCells::find(grid, entry.coord) && taken.insert(entry.coord).second) {
            kept.push_back(entry);
        } else if (firstLeftOut->empty()) {
            *firstLeftOut = "fighter " + std::to_string(entry.charId) + " in \"" +
                            LogText::shown(entry.coord) + "\"" +
                            (taken.count(entry.coord) ? ", taken" : ", no such cell");
        }
    }
    return kept;
}

// Without "myarmy" the default army takes the place of an unreadable one.
void SavedArmy::setAside(Prefs& prefs, const std::string& raw, const std::string& why) {
    {
        auto step = prefs.batch();
        keepInBackup(prefs, raw);
        prefs.remove(PrefKey::myarmy);
    }
    data_.clear();
    Log::write("*** saved army unreadable (" + why + "); kept as " + quoted(PrefKey::myarmyBackup) +
               ", the default army takes its place");
}

// The newest backup goes first; the others move down a place and the oldest of backupCount is dropped.
void SavedArmy::keepInBackup(Prefs& prefs, const std::string& raw) {
    static constexpr PrefKey slots[backupCount] = {PrefKey::myarmyBackup, PrefKey::myarmyBackup2,
                                                   PrefKey::myarmyBackup3};
    for (int i = backupCount - 1; i > 0; --i)
        if (prefs.has(slots[i - 1])) prefs.setString(slots[i], storedText(prefs, slots[i - 1]));
    prefs.setString(slots[0], raw);
}

void SavedArmy::generate() {
    GameObject* grid = GridCells::of(army_.stage(), true);
    for (const PlacedFighter& entry : data_) {
        if (!GridCells::find(grid, entry.coord)) {
            Log::write("*** saved fighter " + std::to_string(entry.charId) + " names no cell \"" +
                       LogText::shown(entry.coord) + "\"; skipped");
            continue;
        }
        const FighterFamily& family = familyOfStored(entry.isMelee, entry.charId);
        army_.generateClamped(family.id, savedPosition(entry.charId, family), true, entry.coord);
    }
}

void SavedArmy::start() {
    Prefs prefs = Prefs::of(army_.field().engine());
    if (prefs.has(PrefKey::myarmy)) load();  // sets an unreadable army aside, removing the key
    if (prefs.has(PrefKey::myarmy)) {
        generate();
        Log::debug("Army Loaded!");
        return;
    }
    army_.generateClamped(FamilyId::ranged, 0, true, "11");
    army_.generateClamped(FamilyId::ranged, 0, true, "13");
    Log::debug("Army Generated!");
    save();
}
