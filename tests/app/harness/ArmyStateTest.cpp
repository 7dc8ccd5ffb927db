/*
 * Builds a small battle in a TestWorld and checks the army part of the state report: gold, the two
 * costs and one record for each fighter of both sides.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "app/harness/ArmyState.h"
#include "army/ArmyManager.h"
#include "economy/GoldManager.h"

namespace {

TEST(ArmyStateTest, ListsEveryFighterOfBothSidesInOrder) {
    TestWorld game{{.meleeLevels = 6, .fireLevels = 8}};
    game.reachLevel();
    game.clearStage();
    game.army().init();
    game.gold().init();
    game.army().startMyArmy();
    game.army().generateChar(2, false, FamilyId::melee, "04", 1.5f);
    // The records are read after a frame has run, since name and position are among the values
    // compared.
    game.frames(1);

    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    addArmyStateFields(state, &game.gm());
    EXPECT_EQ(state["gold"], 50);
    EXPECT_EQ(state["meleeCost"], 50);
    EXPECT_EQ(state["fireCost"], 50);
    ASSERT_EQ(state["my"].size(), 2u);
    const auto& first = state["my"][0];
    // Ranged ids start at 1000 and melee ids at 0, so 1000 is the first ranged level and the enemy
    // made from melee index 2 has id 2.
    EXPECT_EQ(first["id"], 1000);
    EXPECT_EQ(first["cell"], "11");
    EXPECT_EQ(first["life"], game.army().stock(FamilyId::ranged).chars[0].life);
    EXPECT_EQ(first["status"], 0);
    EXPECT_EQ(first["scaleFact"], 1.0);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(first["name"].get<std::string>().rfind("ally", 0), 0u);
    EXPECT_NEAR(first["x"].get<double>(), game.centre(true, "11").x, 1e-3);
    EXPECT_NEAR(first["y"].get<double>(), game.centre(true, "11").y, 1e-3);
    EXPECT_EQ(state["my"][1]["cell"], "13");
    ASSERT_EQ(state["enemy"].size(), 1u);
    EXPECT_EQ(state["enemy"][0]["id"], 2);
    EXPECT_EQ(state["enemy"][0]["scaleFact"], 1.5);
    // Member order as written.
    std::vector<std::string> keys;
    // An ordered_json iterates in insertion order. A plain json object would sort its keys and put
    // "cell" before "id".
    for (auto it = first.begin(); it != first.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "cell", "life", "status", "scaleFact", "x", "y", "name"}));
}

}  // namespace
