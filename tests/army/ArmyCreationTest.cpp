/*
 * Exercises ArmyManager inside a TestWorld: making fighters and rockets on grid cells, looking up
 * levels, keeping the stored counters, showing the card of a new best level, and removing fighters
 * until a side has won. The manager keeps one list per side; creation adds to it, and destroyChar
 * removes from it and then checks the outcome. Cards, growth and result panels come with a delay,
 * so tests advance the world by frames, 60 to a second, and look just before and just after the
 * moment.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "army/ArmyManager.h"
#include "battle/FighterBrain.h"
#include "economy/GoldManager.h"
#include "flow/GameController.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PrefStore.h"
#include "platform/widgets/Text.h"
#include "ui/GameButtonManager.h"

namespace {

// The highest index allowed is the shorter length minus one. With 6 and 8 levels that is 5, so 7
// and 1000 become 5, 4 stays, and -1 is raised to 0.
TEST(ArmyClampTest, IndexIsLimitedByTheShorterCatalogue) {
    struct Case {
        int index;
        int expected;
    };
    // Catalogues of 6 melee and 8 ranged levels.
    for (Case c : {Case{7, 5}, Case{5, 5}, Case{4, 4}, Case{0, 0}, Case{-1, 0}, Case{1000, 5}})
        EXPECT_EQ(ArmyManager::clampIndex(c.index, {6, 8}), c.expected) << c.index;
    // The limit is the same when the ranged catalogue is the shorter one.
    EXPECT_EQ(ArmyManager::clampIndex(7, {8, 6}), 5);
}

// The game scene on catalogues of 6 melee and 8 ranged levels, past the first level's start with both armies
// removed.
class ArmyCreationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.reachLevel();
        // The tests count fighters and read the lists from index 0, so both sides have to start
        // empty.
        game.clearStage();
    }
    // The drawing layers of every sprite of a fighter's tree.
    static std::set<std::string> layersOf(GameObject* root) {
        std::set<std::string> layers;
        // An explicit stack walks the root and all its descendants. As a set keeps equal names
        // once, a result of one name means every sprite found is on that layer.
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (auto* sprite = o->getComponent<SpriteRenderer>()) layers.insert(sprite->sortingLayer);
            for (GameObject* c : o->children()) stack.push_back(c);
        }
        return layers;
    }
    // The size a level's fighter is made at, before any size factor.
    float templateScale(const CatalogueEntry& level) {
        // Measures a throwaway copy made straight through the scene, so none of the manager's
        // sizing is in the result.
        GameObject* probe = game.scene().instantiate(*level.gameTemplate, {0, 0, 0}, 0);
        float scale = probe->transform().localScale().x;
        game.scene().destroy(probe);
        return scale;
    }
    // The two lengths differ on purpose: with equal ones, a clamp against the wrong catalogue
    // would go unnoticed.
    TestWorld game{{.meleeLevels = 6, .fireLevels = 8}};
};

// Without a factor, 7 is cut to 5 and gives id 1005, and -1 is raised to 0 and gives 1000. With a
// factor, 7 stays and gives 1007. All three go to cell "22", so a named cell is not refused for
// being occupied.
TEST_F(ArmyCreationTest, NamedCellWithoutSizeFactorClampsBothWays) {
    struct Case {
        int index;
        bool scaled;
        int expectedId;
    };
    // With a size factor the index is used as given: 7 is the last ranged level, -1 is no level at all.
    for (Case c : {Case{7, false, 1005}, Case{-1, false, 1000}, Case{7, true, 1007}}) {
        GameObject* f = c.scaled ? game.army().generateChar(c.index, false, FamilyId::ranged, "22", 1.0f)
                                 : game.army().generateFire(c.index, false, "22");
        EXPECT_EQ(TestWorld::ai(f).record()->id, c.expectedId) << c.index << (c.scaled ? " scaled" : "");
    }
    size_t before = game.army().enemyFighters().size();
    // Index 6 is one past the last of the 6 melee levels. Both bad indices give null and leave the
    // list as it was.
    EXPECT_EQ(game.army().generateChar(-1, false, FamilyId::ranged, "22", 1.0f), nullptr);
    EXPECT_EQ(game.army().generateChar(6, false, FamilyId::melee, "22", 1.0f), nullptr);
    EXPECT_EQ(game.army().enemyFighters().size(), before);
    // A melee index is clamped against the ranged catalogue too.
    EXPECT_EQ(TestWorld::ai(game.army().generateMelee(7, false, "23")).record()->id, 5);
}

// The two sides face each other, enemies at -90 degrees and allies at 90. Both fighters go to code
// "01" without clashing, since each side has its own grid.
TEST_F(ArmyCreationTest, EnemyAndPlayerFightersAreTurnedLayeredAndListed) {
    GameObject* enemy = game.army().generateChar(2, false, FamilyId::melee, "01", 1.5f);
    GameObject* ally = game.army().generateFire(1, true, "01");
    FighterBrain& e = TestWorld::ai(enemy);
    FighterBrain& a = TestWorld::ai(ally);

    EXPECT_FLOAT_EQ(enemy->transform().rotation(), -90.0f);
    EXPECT_TRUE(e.isEnemy());
    EXPECT_FLOAT_EQ(e.sizeFactor(), 1.5f);
    EXPECT_FLOAT_EQ(enemy->transform().localScale().x,
                    1.5f * templateScale(game.army().stock(FamilyId::melee).chars[2]));
    EXPECT_EQ(enemy->parent(), game.cell(false, "01"));
    EXPECT_EQ(e.standing().cell, game.cell(false, "01"));
    EXPECT_EQ(layersOf(enemy), std::set<std::string>{"env3"}) << "the whole tree, drawn over the allies";
    ASSERT_EQ(game.army().enemyFighters().size(), 1u);
    EXPECT_EQ(game.army().enemyFighters()[0].get(), enemy);

    EXPECT_FLOAT_EQ(ally->transform().rotation(), 90.0f);
    EXPECT_FALSE(a.isEnemy());
    EXPECT_EQ(a.life(), game.army().stock(FamilyId::ranged).chars[1].life);
    EXPECT_FALSE(layersOf(ally).empty());
    EXPECT_EQ(layersOf(ally).count("env3"), 0u) << "an ally keeps its template's layers";
    ASSERT_EQ(game.army().playerFighters().size(), 1u);
    EXPECT_EQ(game.army().playerFighters()[0].get(), ally);

    game.frames(1);
    EXPECT_EQ(ally->name().rfind("ally", 0), 0u);
    EXPECT_EQ(enemy->name().rfind("enemy", 0), 0u);
}

// Filling 14 of the 15 cells leaves only "13", so the random choice has a single right answer.
TEST_F(ArmyCreationTest, RandomCellIsAFreeOneAndAFullGridCreatesNothing) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col)
            if (row != 1 || col != 3)
                game.army().generateMelee(0, true, std::to_string(row) + std::to_string(col));
    // Repeated so that a choice that ignored occupied cells would be unlikely to pass by luck.
    for (int i = 0; i < 3; ++i) {
        GameObject* f = game.army().generateChar(0, true, FamilyId::melee, 1.0f);
        EXPECT_EQ(f->parent(), game.cell(true, "13"));
        game.army().destroyChar(f);
        // Gives the destroyed fighter a frame to go before its cell is picked again.
        game.frames(1);
    }
    // Takes the last free cell, so the calls below meet a full grid.
    game.army().generateChar(0, true, FamilyId::melee, 1.0f);
    EXPECT_FALSE(game.army().hasFreeCell(true));
    size_t before = game.army().playerFighters().size();
    EXPECT_EQ(game.army().generateChar(0, true, FamilyId::ranged, 1.0f), nullptr);
    EXPECT_EQ(game.army().generateRocket(), nullptr);
    EXPECT_EQ(game.army().playerFighters().size(), before);
    // The enemy grid is counted apart and still has room.
    EXPECT_TRUE(game.army().hasFreeCell(false));
}

// A code is a row digit and a column digit. Rows run from 0 to 2 and columns from 0 to 4, so "35"
// lies outside on both.
TEST_F(ArmyCreationTest, CellCodeNamingNoCellCreatesNothing) {
    EXPECT_EQ(game.army().generateMelee(0, true, "35"), nullptr);
    EXPECT_EQ(game.army().generateRocket("35"), nullptr);
    EXPECT_TRUE(game.army().playerFighters().empty());
}

// Ids are the index for melee and 1000 plus the index for ranged, so 999 falls in the gap between
// them. Addresses are compared because lookups return the catalogue's own entries, not copies. The
// last melee level has no next one, and the rocket counts as a last level too.
TEST_F(ArmyCreationTest, LookupAndLevels) {
    EXPECT_EQ(game.army().getChar(1003), &game.army().stock(FamilyId::ranged).chars[3]);
    EXPECT_EQ(game.army().getChar(2), &game.army().stock(FamilyId::melee).chars[2]);
    EXPECT_EQ(game.army().getChar(999), nullptr);
    EXPECT_EQ(game.army().nextLevelOf(game.army().stock(FamilyId::ranged).chars[0]),
              &game.army().stock(FamilyId::ranged).chars[1]);
    EXPECT_EQ(game.army().nextLevelOf(game.army().stock(FamilyId::melee).chars[5]), nullptr);
    EXPECT_TRUE(game.army().isLastLevel(game.army().stock(FamilyId::melee).chars[5]));
    EXPECT_FALSE(game.army().isLastLevel(game.army().stock(FamilyId::ranged).chars[6]));
    EXPECT_TRUE(game.army().isLastLevel(game.army().rocketRecord()));
}

// Both counters start from 1, so adding 2 and 1 stores 3 and 2. The second init() reads them back
// from the store.
TEST_F(ArmyCreationTest, CountersAreStoredAtOnce) {
    game.army().increaseCreate(FamilyId::melee, 2);
    game.army().increaseCreate(FamilyId::ranged, 1);
    EXPECT_EQ(game.store().getInt("meleeCreate"), 3);
    EXPECT_EQ(game.store().getInt("fireCreate"), 2);
    game.army().init();
    EXPECT_EQ(game.army().stock(FamilyId::melee).created, 3);
    EXPECT_EQ(game.army().stock(FamilyId::ranged).maxUp, 0);

    // A counter at the top of its range stays there rather than wrapping to a negative count.
    game.store().setInt("fireCreate", INT32_MAX);
    // Loads the top value into the stock, so the increase below starts from it.
    game.army().init();
    game.army().increaseCreate(FamilyId::ranged, 2);
    EXPECT_EQ(game.army().stock(FamilyId::ranged).created, INT32_MAX);
    EXPECT_EQ(game.store().getInt("fireCreate"), INT32_MAX);
}

TEST_F(ArmyCreationTest, RocketGoesToThePlayersGridTurnedForward) {
    GameObject* r = game.army().generateRocket("04");
    EXPECT_EQ(r->parent(), game.cell(true, "04"));
    EXPECT_FLOAT_EQ(r->transform().rotation(), 90.0f);
    EXPECT_TRUE(TestWorld::ai(r).record()->isRocket);
    EXPECT_FALSE(TestWorld::ai(r).isEnemy());
    // A rocket is listed among the player's fighters.
    ASSERT_EQ(game.army().playerFighters().size(), 1u);
}

// ---- card area ------------------------------------------------------------------------------------------

TEST_F(ArmyCreationTest, NewBestLevelOpensTheCardAreaHalfASecondLater) {
    // Puts the stored best at id 2, so that a merge into id 3 is a new best.
    game.store().setInt("meleeMaxUp", 2);
    game.army().init();
    // Despite its name this is the entry at index 3, the fourth level.
    const CatalogueEntry& third = game.army().stock(FamilyId::melee).chars[3];
    game.army().upgrade(third, game.cell(true, "12"));
    EXPECT_EQ(game.army().stock(FamilyId::melee).maxUp, 3);
    EXPECT_EQ(game.store().getInt("meleeMaxUp"), 3);
    EXPECT_TRUE(third.cardObject->activeSelf());
    EXPECT_EQ(game.army().cardArea().attackText->text(), std::to_string(third.attack));
    EXPECT_EQ(game.army().cardArea().lifeText->text(), std::to_string(third.life));
    // 29 frames are about 0.48 s, just short of the half second, and the two further frames make
    // 0.52 s.
    game.frames(29);
    EXPECT_FALSE(game.army().cardArea().area->activeSelf());
    game.frames(2);
    EXPECT_TRUE(game.army().cardArea().area->activeSelf());

    // The same level again shows nothing.
    game.army().hideCardArea();
    // Switched off by hand so that the last check can tell whether the second merge turned it on
    // again.
    third.cardObject->setActive(false);
    game.army().upgrade(third, game.cell(true, "14"));
    game.wait(1);
    EXPECT_FALSE(game.army().cardArea().area->activeSelf());
    EXPECT_FALSE(third.cardObject->activeSelf());
}

TEST_F(ArmyCreationTest, FirstRangedMergeAlwaysShowsItsCard) {
    game.army()
        .stock(FamilyId::melee)
        .chars[4]
        .cardObject->setActive(true);  // left over: switched off for the new card
    game.army().upgrade(game.army().stock(FamilyId::ranged).chars[1], game.cell(true, "12"));
    // The best level is kept as an id, not an index. A fresh ranged best is 0, so even 1001, the
    // first level a merge can reach, is above it.
    EXPECT_EQ(game.army().stock(FamilyId::ranged).maxUp, 1001);
    EXPECT_EQ(game.store().getInt("fireMaxUp"), 1001);
    EXPECT_FALSE(game.army().stock(FamilyId::melee).chars[4].cardObject->activeSelf());
    EXPECT_TRUE(game.army().stock(FamilyId::ranged).chars[1].cardObject->activeSelf());
    game.wait(0.6f);
    EXPECT_TRUE(game.army().cardArea().area->activeSelf());
}

// The fighter is in the list and on its cell at once, and only its drawn size is animated. It is
// still zero after 0.1 s and full after 0.5 s.
TEST_F(ArmyCreationTest, MergeResultGrowsFromNothing) {
    GameObject* cell = game.cell(true, "12");
    game.army().upgrade(game.army().stock(FamilyId::ranged).chars[2], cell);
    // New fighters are added at the end of the list, so the last one is the merge result.
    GameObject* made = game.army().playerFighters().back().get();
    EXPECT_EQ(made->parent(), cell);
    EXPECT_FLOAT_EQ(made->transform().rotation(), 90.0f);
    // The size factor is kept apart from the transform's scale and is already 1 while the fighter
    // is drawn at zero.
    EXPECT_FLOAT_EQ(TestWorld::ai(made).sizeFactor(), 1.0f);
    EXPECT_FALSE(TestWorld::ai(made).isEnemy());
    game.wait(0.1f);
    EXPECT_FLOAT_EQ(made->transform().localScale().x, 0.0f);
    game.wait(0.4f);
    EXPECT_FLOAT_EQ(made->transform().localScale().x,
                    templateScale(game.army().stock(FamilyId::ranged).chars[2]))
        << "the full size of its level";
}

// ---- removal and the battle outcome ---------------------------------------------------------------------

TEST_F(ArmyCreationTest, DestroyingAnUnlistedObjectStillDestroysAndChecks) {
    game.gm().setFightRunning(true);
    game.army().generateMelee(0, true, "00");
    game.army().generateMelee(0, false, "00");
    GameObject* stray = game.scene().createObject("stray");
    // A Ref turns empty when its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> ref(stray);
    game.army().destroyChar(stray);
    EXPECT_EQ(game.army().playerFighters().size(), 1u);
    EXPECT_EQ(game.army().enemyFighters().size(), 1u);
    game.frames(1);
    EXPECT_FALSE(ref);
    // Both sides still have a fighter, so the check made by the removal finds no winner.
    EXPECT_FALSE(game.logged("WIN!"));

    game.army().destroyAndClearStage();
    GameObject* another = game.scene().createObject("another");
    game.army().destroyChar(another);
    EXPECT_TRUE(game.logged("WIN!"));  // both lists empty counts as a victory
}

TEST_F(ArmyCreationTest, LastEnemyShowsVictoryOneSecondLater) {
    game.gm().setFightRunning(true);
    game.army().generateMelee(0, true, "00");
    GameObject* enemy = game.army().generateMelee(0, false, "00");
    game.frames(1);
    game.army().destroyChar(enemy);
    EXPECT_TRUE(game.logged("WIN!"));
    // The log line comes at once but the panel waits a second: 59 frames fall just short of it and
    // 61 are just past.
    game.frames(59);
    EXPECT_FALSE(game.buttons().parts().victoryPanel->activeSelf());
    game.frames(2);
    EXPECT_TRUE(game.buttons().parts().victoryPanel->activeSelf());
    EXPECT_FALSE(game.buttons().parts().failPanel->activeSelf());
}

TEST_F(ArmyCreationTest, LastPlayerFighterShowsFailAndPanelsNeverShowTogether) {
    game.gm().setFightRunning(true);
    GameObject* ally = game.army().generateMelee(0, true, "00");
    GameObject* enemy = game.army().generateMelee(0, false, "00");
    game.frames(1);
    game.army().destroyChar(ally);
    EXPECT_TRUE(game.logged("FAIL!"));
    // A little more than the one-second delay, so that rounding in the frame count cannot matter.
    game.wait(1.05f);
    EXPECT_TRUE(game.buttons().parts().failPanel->activeSelf());
    game.army().destroyChar(enemy);  // a late victory request is absorbed
    // Waits out the delay of the second request too. Checking earlier would pass even if the
    // victory panel were still to come.
    game.wait(1.05f);
    EXPECT_FALSE(game.buttons().parts().victoryPanel->activeSelf());
}

TEST_F(ArmyCreationTest, ClearingTheStageDestroysBothSides) {
    // Held as Refs because both fighters are gone after the next frame, when plain pointers would
    // dangle.
    Ref<GameObject> a = game.army().generateMelee(0, true, "00");
    Ref<GameObject> e = game.army().generateFire(0, false, "00");
    game.army().destroyAndClearStage();
    EXPECT_TRUE(game.army().playerFighters().empty());
    EXPECT_TRUE(game.army().enemyFighters().empty());
    game.frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(e);
    game.army().destroyAndClearStage();  // empty lists: nothing to do
    EXPECT_FALSE(game.logged("WIN!"));
}

}  // namespace
