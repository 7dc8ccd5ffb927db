// A seeded level-1 fight as the headless runner plays it, pinned: the fight's part of the state every 10
// frames from the press of FIGHT! until the result panel is up, hashed. Whatever changes what the game does -
// the order of updates, a float operation, a random draw - changes the hash, and the sanitizer build must
// agree with the optimised one. Fields that other parts of the game add to the state stay out of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "army/ArmyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "services/RemoteSettings.h"

namespace {

// FNV-1a, 64 bits: the same value on every machine and compiler.
uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// What the fight is made of, in the state's own order and format.
std::string fightOf(const nlohmann::ordered_json& state) {
    nlohmann::ordered_json fight;
    for (const char* key : {"t", "frame", "fightStarted", "isFail", "gold", "my", "enemy", "rockets",
                            "projectiles", "camera", "sounds", "haptics"})
        fight[key] = state.at(key);
    for (const char* panel : {"victoryPanel", "failPanel"}) fight[panel] = state.at("ui").at(panel);
    return fight.dump();
}

std::string hex(uint64_t value) {
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The fight of level 1 for seed 7. A deliberate change of the game's behaviour updates this value in the
// same commit, with the reason here and in that commit's message.
//   0x6a62cd06492f5741: first pinned.
//   0x691d0139597b58f8: the victory panel plays its jingle and the wheel loop as it opens (the states'
//                       sounds); the fight itself is unchanged.
constexpr uint64_t pinnedFight = 0x691d0139597b58f8ull;

}  // namespace

TEST(Determinism, ASeededLevelOneFightPlaysTheSameInEveryBuild) {
    TestWorld world({.seed = 7});
    std::string script = "wait 4.5\npress startFightButton\n";
    for (int i = 0; i < 75; ++i) script += "frames 10\nstate\n";
    world.script(script);
    const std::string states = world.takeOutput();

    std::vector<nlohmann::ordered_json> lines;
    std::string fight;
    std::istringstream in(states);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::ordered_json::parse(line));
        fight += fightOf(lines.back()) + "\n";
    }
    ASSERT_EQ(lines.size(), 75u);
    EXPECT_EQ(lines.front()["fightStarted"], true) << "the press started the fight";
    const nlohmann::ordered_json& last = lines.back();
    EXPECT_TRUE(last["my"].empty() || last["enemy"].empty()) << "the fight ended";
    EXPECT_TRUE(last["ui"]["victoryPanel"]["visible"] == true || last["ui"]["failPanel"]["visible"] == true)
        << "its result is shown";
    EXPECT_EQ(hex(fnv1a(fight)), hex(pinnedFight));
}

// Nothing of one game is process-wide: two seeded games in one process, their frames interleaved, each play
// the pinned fight.
TEST(TwoGamesInOneProcess, EachPlaysThePinnedSeededFight) {
    TestWorld first({.seed = 7}), second({.seed = 7});
    TestWorld* games[] = {&first, &second};
    for (int frame = 0; frame < 270; ++frame)  // `wait 4.5`, a frame of each game in turn
        for (TestWorld* game : games) game->frames(1);
    for (TestWorld* game : games) game->script("press startFightButton\n");
    std::string fights[2];
    for (int i = 0; i < 75; ++i)
        for (int g = 0; g < 2; ++g) {
            games[g]->script("frames 10\nstate\n");
            fights[g] += fightOf(nlohmann::ordered_json::parse(games[g]->takeOutput())) + "\n";
        }
    EXPECT_EQ(hex(fnv1a(fights[0])), hex(pinnedFight));
    EXPECT_EQ(hex(fnv1a(fights[1])), hex(pinnedFight));
}

namespace {

// The world positions of the chips of a blast shown now at the player's first fighter, a frame later.
std::vector<Vec3> chipsOfABlast(TestWorld& game) {
    GameObject* at = game.army().playerFighters().front().get();
    size_t before = game.scene().objects().size();
    game.army().appearDestroyEffect(at);
    GameObject* effect = game.scene().objects()[before].get();
    game.frames(1);
    std::vector<Vec3> chips;
    if (GameObject* burst = effect->find("chips"))
        for (GameObject* chip : burst->children()) chips.push_back(chip->transform().position());
    return chips;
}

}  // namespace

// The random looks too: the sparks of one game don't move those of another, and the parts of a game draw
// from its one generator (two blasts of a game fly apart differently).
TEST(TwoGamesInOneProcess, EachGameDrawsItsOwnSparks) {
    TestWorld first({.seed = 7}), second({.seed = 7});
    for (TestWorld* game : {&first, &second}) game->frames(270);
    std::vector<Vec3> firstBlast = chipsOfABlast(first);
    std::vector<Vec3> secondBlast = chipsOfABlast(first);
    ASSERT_FALSE(firstBlast.empty());
    EXPECT_NE(firstBlast, secondBlast);
    EXPECT_EQ(chipsOfABlast(second), firstBlast);
}

// Each game reads the remote settings of its own start, while the other runs and after the other is gone.
TEST(TwoGamesInOneProcess, EachReadsItsOwnRemoteSettings) {
    auto first = std::make_unique<TestWorld>(TestWorldOptions{.seed = 7, .remote = {{"intfreq", "45"}}});
    TestWorld second({.seed = 7, .remote = {{"intfreq", "90"}}});
    for (TestWorld* game : {first.get(), &second}) {
        game->reachStartup();
        game->frames(2);  // the fetch of the start-up has settled and been activated
    }
    EXPECT_EQ(RemoteSettings::getData(first->engine(), RemoteKey::intfreq), 45);
    EXPECT_EQ(RemoteSettings::getData(second.engine(), RemoteKey::intfreq), 90);
    first.reset();
    second.frames(1);
    EXPECT_EQ(RemoteSettings::getData(second.engine(), RemoteKey::intfreq), 90);
}
