#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace {

// A game scene whose controller has none of its managers: the start-up sequence must say where it stopped
// and why, and leave the game running instead of ending silently on the loading bar.
TEST(StartupFailureTest, AFailedStepIsLoggedWithItsNumberNameAndReason) {
    Log::setEcho(false);
    Log::take();
    Engine engine(1, 1080, 1920, true);
    GameController* gm = nullptr;
    engine.scenes().registerScene(
        1, [&gm](Scene& s) { gm = s.createObject("GlobalManager")->addComponent<GameController>(); });
    engine.scenes().loadNow(1);
    gm->setLastFightLost(true);
    engine.frame(1.0f / 60.0f);
    engine.frame(1.0f / 60.0f);

    std::vector<std::string> log = Log::take();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "*** start-up stopped at step 3 (initialise the managers): missing charManager"),
              log.end());
    EXPECT_FALSE(gm->lastFightLost()) << "the steps before the failed one ran";
    EXPECT_EQ(engine.scene()->buildIndex(), 1) << "the game goes on";
    engine.scenes().drop();
    Log::setEcho(true);
}

}  // namespace
