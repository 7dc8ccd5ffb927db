#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "army/Character.h"
#include "army/DataModel.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Vec3.h"

class CharAI;
class Text;

// Everything about the two armies that is not behaviour in battle: the catalogues, the lists of living
// fighters, the purchase counters and best levels, creating and removing fighters, the card area; also the
// drag-and-merge input step, saving and loading the player's army and the battle-outcome check.
// A component of the game controller's object; every call is main-thread only.
class CharacterManager : public Component {
  public:
    static constexpr const char* savedArmyKey = "myarmy";
    // Where an unreadable saved army is kept, so that nothing the player had is lost.
    static constexpr const char* savedArmyBackupKey = "myarmy_backup";
    // Distance from the camera at which a held fighter follows the finger, world units.
    static constexpr float dragDistance = 5.0f;

    bool selected = false;
    int32_t meleeCreate = 1;
    int32_t fireCreate = 1;
    int32_t meleeMaxUp = 0;
    int32_t fireMaxUp = 0;
    Color mergeColor{0.3f, 0.9f, 0.4f, 0.85f};
    Color nonMergeColor{1.0f, 1.0f, 1.0f, 0.55f};
    const Template* rocketTemplate = nullptr;
    Character rocket;
    std::vector<Character> meleeChars;
    std::vector<Character> fireChars;
    std::vector<Ref<GameObject>> enemyArmy;
    std::vector<Ref<GameObject>> myArmy;
    std::vector<DataModel> enemyArmyTemp;
    const Template* upgradeEffect = nullptr;
    const Template* hitEffect = nullptr;
    const Template* destroyEffect = nullptr;
    const Template* destroyEffectRocket = nullptr;
    GameObject* cardArea = nullptr;
    Text* attackText = nullptr;
    Text* lifeText = nullptr;

    // Counters: loaded once at start-up; each change is stored at once.
    void init();
    void increaseMeleeCreate(int32_t val);
    void increaseFireCreate(int32_t val);
    void saveMaxUps();
    void checkMaxCharacterCard(const Character& ch);

    // Lookup: the first record with the id in meleeChars, then fireChars; nullptr when none.
    const Character* getChar(int32_t id) const;
    // The record one level above ch in its catalogue; nullptr at the last level.
    const Character* nextLevelOf(const Character& ch) const;
    bool isLastLevel(const Character& ch) const;

    // Creation. index is the catalogue position; toAlly places on the player's grid, else on the enemy's;
    // scaleConst multiplies the template's scale. Each returns the new fighter. A grid with no free cell, a
    // coord that names no cell or an index outside the catalogue throws std::runtime_error and creates
    // nothing. Only the two overloads with a coord and without scaleConst clamp the index (clampIndex).
    GameObject* generateMelee(int index, bool toAlly);
    GameObject* generateFire(int index, bool toAlly);
    GameObject* generateMelee(int index, bool toAlly, float scaleConst);
    GameObject* generateFire(int index, bool toAlly, float scaleConst);
    GameObject* generateMelee(int index, bool toAlly, const std::string& coord);
    GameObject* generateFire(int index, bool toAlly, const std::string& coord);
    GameObject* generateMelee(int index, bool toAlly, const std::string& coord, float scaleConst);
    GameObject* generateFire(int index, bool toAlly, const std::string& coord, float scaleConst);
    GameObject* generateChar(int index, bool toAlly, bool melee, float scaleConst);
    GameObject* generateChar(int index, bool toAlly, bool melee, const std::string& coord, float scaleConst);
    GameObject* putGenerated(int index, bool toAlly, bool melee, GameObject* randomElement, float scaleConst);
    // An index limited to the last position of the shorter catalogue, and to 0 from below.
    static int clampIndex(int index, size_t meleeCount, size_t fireCount);

    // Cells. The grid of a side: the player's theGrid or the enemy's enemyGrid.
    static GameObject* gridOf(bool toAlly);
    // The cell named coord in a grid; nullptr when none.
    static GameObject* findCell(GameObject* grid, const std::string& coord);
    // A free cell has only its marker as a child.
    static bool isFree(const GameObject& cell) { return cell.childCount() == 1; }
    bool hasFreeCell(bool toAlly) const;

    // Rockets, always on the player's grid.
    GameObject* generateRocket();
    GameObject* generateRocket(float scaleConst);
    GameObject* generateRocket(const std::string& coord);
    GameObject* generateRocket(const std::string& coord, float scaleConst);
    GameObject* putGeneratedRocket(GameObject* randomElement, float scaleConst);

    // Removal and effects. destroyChar catches its own errors ("Err").
    void destroyChar(GameObject* obj);
    void appearDestroyEffect(GameObject* point);
    void appearDestroyRocketEffect(GameObject* point);

    // Card area: shown half a second after a merge reaches a new best level.
    void showCardArea(const Character& ch);
    void hideCardArea();
    void deactivateAllCards();

    Routine WaitAndDo(float time, std::function<void()> call);

    // Drag, drop and merge.
    void upgrade(const Character& character, GameObject* cell);
    GameObject* current() const { return current_.get(); }

    // Saved army, the JSON text under "myarmy".
    void saveCurrentArmy();
    // An unreadable stored army is logged, kept under savedArmyBackupKey and removed from "myarmy".
    void loadSavedArmy();
    void generatefromSaved();
    void startMyArmy();
    void loadSavedArmyAndGenerate();
    const std::vector<DataModel>& currentArmyData() const { return currentArmyData_; }

    // Battle outcome.
    void checkWinner();
    void destroyAndClearStage();

  protected:
    // The per-frame input step: pick-up, drag, release.
    void update() override;

  private:
    void pickUp();
    void dragHeld();
    void release();
    void mergeHeld(CharAI& held);
    void returnHeld(CharAI& held);
    void mergeInto(CharAI& held, GameObject* cell);
    GameObject* randomFreeCell(GameObject* grid);
    GameObject* namedCell(GameObject* grid, const std::string& coord) const;
    const Character& record(int index, bool melee) const;
    GameObject* place(const Template& tmpl, const Character& ch, GameObject* cell, bool toAlly,
                      float scaleConst);

    Ref<GameObject> current_;
    std::vector<DataModel> currentArmyData_;
};
