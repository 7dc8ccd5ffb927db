/*
 * Checks how one scene replaces another: loadAsync moves its progress on frame by frame, while
 * loadNow switches at once between frames and waits for the end of the frame when called inside
 * one. The fixture fills scene 0 with a parent and a child recorder and registers a builder for
 * scene 1, all writing to one log. The tests run frames and then read the order of teardown and
 * building from that log.
 */
#include <memory>
#include <string>
#include <vector>

#include "EngineTestFixture.h"
#include "platform/engine/Ref.h"

namespace {

class SceneManagerTest : public EngineTest {
  protected:
    SceneManagerTest() {
        // Both flags go off before the first object and frame: a recorder takes recordFrames when
        // it is created, and per-frame lines would upset the tests that compare the whole log.
        recordFrames = false;
        markFrames = false;
        engine.scenes().registerScene(1, [this](Scene& s) {
            log.push_back("build 1");
            s.createObject("arrival")->addComponent<Recorder>(log, "arrival", false);
        });
        leaving = recorded("leaving");
        recorded("leavingChild", leaving);
        // One frame takes the recorders past their start, so after the clear the log holds only
        // what a test causes.
        frames();
        log.clear();
    }
    GameObject* leaving = nullptr;
};

TEST_F(SceneManagerTest, LoadAsyncShowsProgressUpToNineTenthsThenSwitches) {
    Scene* old = engine.scene();
    // Handles to an object and to its component, to see that both turn empty once the scene takes
    // them down.
    Ref<GameObject> leavingRef(leaving);
    Ref<Recorder> leavingComponent(&recorder(leaving));
    auto op = engine.scenes().loadAsync(1);

    std::vector<float> seen{op->progress};
    // The cap of 20 readings ends the loop if the load never completes.
    while (!op->isDone && seen.size() < 20) {
        EXPECT_EQ(engine.scene(), old);
        frames();
        seen.push_back(op->progress);
    }
    // What a loader polling once per frame sees: it gets to show 0.9 for a whole frame before the switch.
    EXPECT_EQ(seen, (std::vector<float>{0, 0.3f, 0.6f, 0.9f, 1}));
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(engine.scene()->buildIndex(), 1);
    // Children go before their parent, every onDisable comes before the first onDestroy, and the
    // old scene is gone before the new one is built.
    EXPECT_EQ(log, (std::vector<std::string>{"leavingChild.onDisable", "leaving.onDisable",
                                             "leavingChild.onDestroy", "leaving.onDestroy", "build 1",
                                             "arrival.awake", "arrival.onEnable"}));
    EXPECT_FALSE(leavingRef);
    EXPECT_FALSE(leavingComponent);
    // The switch brings awake and onEnable; start waits for the next frame.
    log.clear();
    frames();
    EXPECT_EQ(log, (std::vector<std::string>{"arrival.start"}));
}

// The game's loader: a routine started in the old scene that polls the operation every frame.
Routine pollLoad(Engine* engine, std::vector<float>* shown) {
    // The routine keeps both pointers across its waits, so the engine and the vector must outlive
    // it.
    auto op = engine->scenes().loadAsync(1);
    while (!op->isDone) {
        shown->push_back(op->progress);
        co_await NextFrame();
    }
    shown->push_back(-1);  // never: the routine ends with its scene
}

TEST_F(SceneManagerTest, LoaderRoutineSeesEveryStepAndEndsWithItsScene) {
    std::vector<float> shown;
    recorder(leaving).onUpdate = [&] {  // as the game's loader does, from a callback inside a frame
        // Cleared first, so that only one load is started.
        recorder(leaving).onUpdate = nullptr;
        recorder(leaving).startRoutine(pollLoad(&engine, &shown));
    };
    frames(6);
    // No -1 at the end: the routine was stopped with its scene before it could see isDone.
    EXPECT_EQ(shown, (std::vector<float>{0, 0.3f, 0.6f, 0.9f}));
    EXPECT_EQ(engine.scene()->buildIndex(), 1);
}

TEST_F(SceneManagerTest, UnknownSceneIsReportedAndNeverCompletes) {
    auto op = engine.scenes().loadAsync(7);
    frames(10);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(engine.scene()->buildIndex(), 0);
    EXPECT_TRUE(logged(Log::take(), "scene: no scene with build number 7"));
    // loadNow with an unknown number leaves the current scene in place as well.
    engine.scenes().loadNow(8);
    EXPECT_EQ(engine.scene()->buildIndex(), 0);
}

TEST_F(SceneManagerTest, LoadNowDuringAFrameWaitsForItsEnd) {
    Scene* old = engine.scene();
    bool sameSceneAfterCall = false;
    recorder(leaving).onUpdate = [&] {
        recorder(leaving).onUpdate = nullptr;
        engine.scenes().loadNow(1);
        // Compared inside the callback, because the scene has been replaced by the time frames()
        // returns.
        sameSceneAfterCall = engine.scene() == old;
        log.push_back("asked");
    };
    frames();
    EXPECT_TRUE(sameSceneAfterCall);
    EXPECT_EQ(engine.scene()->buildIndex(), 1);
    ASSERT_FALSE(log.empty());
    // Being first in the log shows that no teardown began while the callback was still running.
    EXPECT_EQ(log.front(), "asked");
    EXPECT_TRUE(logged(log, "leaving.onDestroy"));
}

TEST_F(SceneManagerTest, LoadNowFromTheOldScenesOnDestroyWaitsForTheNextFrame) {
    engine.scenes().registerScene(2, [this](Scene&) { log.push_back("build 2"); });
    // This hook fires in the middle of the switch to scene 1, so the second request arrives while
    // the first is being carried out. Scene 1 is completed, and scene 2 replaces it in the next
    // frame.
    recorder(leaving).onDestroyed = [&] { engine.scenes().loadNow(2); };
    engine.scenes().loadNow(1);
    EXPECT_EQ(engine.scene()->buildIndex(), 1);
    frames();
    EXPECT_EQ(engine.scene()->buildIndex(), 2);
    EXPECT_TRUE(logged(log, "arrival.onDestroy"));
}

TEST_F(SceneManagerTest, LoadNowReplacesAtOnceOutsideAFrame) {
    engine.scenes().loadNow(1);
    EXPECT_EQ(engine.scene()->buildIndex(), 1);
    EXPECT_TRUE(logged(log, "leaving.onDestroy"));
    EXPECT_TRUE(logged(log, "arrival.onEnable"));
}

TEST_F(SceneManagerTest, DropRunsNoCallbacks) {
    engine.scenes().drop();
    // Both recorders were live, so an empty log means neither onDisable nor onDestroy ran.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine.scene(), nullptr);
    frames();  // a frame without a scene is harmless
}

}  // namespace
