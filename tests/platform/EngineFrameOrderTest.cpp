/*
 * Checks the order in which a headless engine frame runs its phases, and how game time and real
 * time advance. The engine's hooks, a probe component, a routine and a tween write into the
 * fixture's one log, which is compared whole after a frame.
 */
#include <string>
#include <vector>

#include "EngineTestFixture.h"
#include "platform/engine/Tweens.h"

namespace {

// Writes one line per phase it takes part in, so a frame's order can be read off the log.
struct PhaseProbe : Component {
    // Borrowed, and written through without a null check, so it has to be set before the first
    // frame.
    std::vector<std::string>* log = nullptr;
    // Lets one line through however many fixed steps run before the next update, which clears it
    // again.
    bool loggedFixed = false;
    void fixedUpdate() override {
        if (!loggedFixed) log->push_back("fixedUpdate");
        loggedFixed = true;
    }
    void update() override {
        loggedFixed = false;
        log->push_back("update");
    }
    void onDestroy() override { log->push_back("onDestroy"); }
};

Routine everyFrame(std::vector<std::string>* log) {
    for (;;) {
        co_await NextFrame();
        log->push_back("routine");
    }
}

TEST_F(EngineTest, FrameRunsItsPhasesInOrder) {
    // The fixture's "#N" lines would otherwise appear in the lists compared below.
    markFrames = false;
    engine.beforeFrame = [this] { log.push_back("beforeFrame"); };
    engine.inputPhase = [this](Scene&) { log.push_back("input"); };
    GameObject* obj = scene().createObject("probe");
    auto* probe = obj->addComponent<PhaseProbe>();
    probe->log = &log;
    probe->startRoutine(everyFrame(&log));
    Tweens::value(
        *probe, [] { return 0.0f; }, [this](float) { log.push_back("tween"); }, 1, 10);
    frames();  // frame 1 has no fixed step, the tween has not started
    log.clear();
    frames();
    EXPECT_EQ(
        log, (std::vector<std::string>{"beforeFrame", "input", "fixedUpdate", "update", "routine", "tween"}));
    log.clear();
    // The object still takes part in the whole next frame; onDestroy comes after the tween.
    scene().destroy(obj);
    frames();
    EXPECT_EQ(log, (std::vector<std::string>{"beforeFrame", "input", "fixedUpdate", "update", "routine",
                                             "tween", "onDestroy"}));
}

TEST_F(EngineTest, TimeAdvancesByWholeFramesScaledForGameTime) {
    frames(60);
    EXPECT_EQ(time().frameCount(), 60);
    EXPECT_NEAR(time().time(), 1.0, 1e-5);
    EXPECT_NEAR(time().realtime(), 1.0, 1e-5);
    // At half speed 60 frames add 0.5 s of game time and 1 s of real time, hence 1.5 and 2.0.
    time().setTimeScale(0.5f);
    frames(60);
    EXPECT_NEAR(time().time(), 1.5, 1e-5);
    EXPECT_NEAR(time().realtime(), 2.0, 1e-5);
    EXPECT_FLOAT_EQ(time().deltaTime(), frameDt * 0.5f);
    EXPECT_FLOAT_EQ(time().unscaledDeltaTime(), frameDt);
    time().setTimeScale(-3);
    EXPECT_EQ(time().timeScale(), 0);
    int64_t before = time().counter();
    frames();
    EXPECT_GT(time().counter(), before);  // the headless counter follows the virtual clock
}

}  // namespace
