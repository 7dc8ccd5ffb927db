#include "army/SavedArmy.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "army/CharacterManager.h"
#include "army/GridCells.h"
#include "army/JsonHelper.h"
#include "army/UnitCatalogue.h"
#include "battle/CharAI.h"
#include "game/Prefs.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace {

// The ranged position of a saved id; ids far outside the catalogues still come out below or above them.
int rangedPosition(int32_t charId) {
    return static_cast<int>(
        std::clamp<int64_t>(int64_t{charId} - UnitCatalogue::fireOffset, INT32_MIN, INT32_MAX));
}

}  // namespace

void SavedArmy::save() {
    data_.clear();
    for (const Ref<GameObject>& unit : army_.myArmy) {
        CharAI* ai = unit ? unit->getComponent<CharAI>() : nullptr;
        if (!ai || !ai->me || ai->me->isRocket) continue;
        DataModel entry{ai->me->id, unit->parent() ? unit->parent()->name() : "", ai->me->isMelee, 0};
        Log::write(JsonHelper::toJsonValue(entry).dump());
        data_.push_back(std::move(entry));
    }
    Prefs::of(army_.engine()).setString(PrefKey::myarmy, JsonHelper::ToJson(data_));
    Log::write("Army Saved!");
}

void SavedArmy::load() {
    Prefs prefs = Prefs::of(army_.engine());
    if (!prefs.has(PrefKey::myarmy)) return;
    // A key that holds a number reads as this marker, so its value can still be kept.
    const std::string notText("\x01");
    std::string raw = prefs.getString(PrefKey::myarmy, notText);
    if (raw == notText) raw = std::to_string(prefs.getInt(PrefKey::myarmy, 0));
    Log::write("RAW DATA: " + raw);
    try {
        data_ = JsonHelper::FromJson<DataModel>(raw);
    } catch (const JsonHelper::FormatError& e) {
        setAside(raw, e.what());
    }
}

// Nothing the player had is lost: the unreadable text moves to the backup key, and without "myarmy" the
// default army takes its place.
void SavedArmy::setAside(const std::string& raw, const std::string& why) {
    Prefs prefs = Prefs::of(army_.engine());
    prefs.setString(PrefKey::myarmyBackup, raw);
    prefs.remove(PrefKey::myarmy);
    data_.clear();
    Log::write("*** saved army unreadable (" + why + "); kept as \"" +
               std::string(textOf(PrefKey::myarmyBackup)) + "\", the default army takes its place");
}

void SavedArmy::generate() {
    GameObject* grid = GridCells::of(true);
    for (const DataModel& entry : data_) {
        if (!GridCells::find(grid, entry.coord)) {
            Log::write("*** saved fighter " + std::to_string(entry.charId) + " names no cell \"" +
                       entry.coord + "\"; skipped");
            continue;
        }
        if (entry.isMelee)
            army_.generateMelee(entry.charId, true, entry.coord);
        else
            army_.generateFire(rangedPosition(entry.charId), true, entry.coord);
    }
}

void SavedArmy::start() {
    Prefs prefs = Prefs::of(army_.engine());
    if (prefs.has(PrefKey::myarmy)) load();  // sets an unreadable army aside, removing the key
    if (prefs.has(PrefKey::myarmy)) {
        generate();
        Log::write("Army Loaded!");
        return;
    }
    army_.generateFire(0, true, "11");
    army_.generateFire(0, true, "13");
    Log::write("Army Generated!");
    save();
}
