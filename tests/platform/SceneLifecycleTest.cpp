/*
 * Drives scenes through scripted actions and compares the order of callbacks, then checks how
 * fixed steps fall into frames. Recorder components write their callbacks to a log shared with the
 * test body, which adds marks of its own such as "built", so that one list comparison shows what
 * ran before what. For an active object, wake and enable come at once or at the end of a
 * Scene::Construction, start comes with the next frame, and removal comes at the end of a frame or
 * in unload.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "EngineTestFixture.h"

// The lifecycle order, written down once as a table: each case acts on a fresh scene and lists the callbacks
// it must produce, with "#N" where frame N begins.
namespace {

// Declared ahead because the two types need each other: a case holds a function taking a
// LifecycleTest, and LifecycleTest has the case as its parameter type.
class LifecycleTest;

struct LifecycleCase {
    const char* name;
    bool frames;  // record fixedUpdate and update too
    std::function<void(LifecycleTest&)> act;
    std::vector<std::string> expected;
};
void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

// The using-declarations make these fixture members public, since the lambdas in the table are not
// members of the class.
class LifecycleTest : public EngineTest, public ::testing::WithParamInterface<LifecycleCase> {
  public:
    using EngineTest::frames;
    using EngineTest::log;
    using EngineTest::recorded;
    using EngineTest::recorder;
    using EngineTest::scene;
};

TEST_P(LifecycleTest, CallbacksComeInOrder) {
    recordFrames = GetParam().frames;
    GetParam().act(*this);
    EXPECT_EQ(log, GetParam().expected);
}

using T = LifecycleTest;

const LifecycleCase lifecycleCases[] = {
    {"ConstructionWakesAllAfterTheTreeIsBuilt",
     false,
     [](T& t) {
         {
             // Wake calls wait until building goes out of scope, hence the inner braces. Then
             // awake and onEnable run as a pair per object, parent before child.
             Scene::Construction building(t.scene());
             GameObject* a = t.recorded("a");
             t.recorded("b", a);
             t.recorded("c");
             t.log.push_back("built");
         }
     },
     {"built", "a.awake", "a.onEnable", "b.awake", "b.onEnable", "c.awake", "c.onEnable"}},

    {"StartComesBeforeTheFirstFixedUpdateAndUpdate",
     true,
     [](T& t) {
         t.recorded("a");
         // Frame 1 has no fixed step: 1/60 s is short of 0.02 s. After frame 2 the sum is 0.033 s,
         // enough for one step, and after frame 3 it is 0.05 s, enough for a second.
         t.frames(3);
     },
     {"a.awake", "a.onEnable", "#1", "a.start", "a.update", "#2", "a.fixed", "a.update", "#3", "a.fixed",
      "a.update"}},

    {"DeactivationDisablesChildrenFirstAndStopsUpdates",
     true,
     [](T& t) {
         GameObject* a = t.recorded("a");
         t.recorded("b", a);
         t.frames();
         t.log.clear();
         // The disable calls run inside setActive, ahead of "#2", and the frame that follows logs
         // no callback.
         a->setActive(false);
         t.frames();
     },
     {"b.onDisable", "a.onDisable", "#2"}},

    {"ReactivationEnablesParentsFirst",
     false,
     [](T& t) {
         GameObject* a = t.recorded("a");
         t.recorded("b", a);
         t.frames();
         a->setActive(false);
         t.log.clear();
         a->setActive(true);
         t.frames();
     },
     {"a.onEnable", "b.onEnable", "#2"}},

    {"DeactivatingAnInactiveChildsParentLeavesTheChildAlone",
     false,
     [](T& t) {
         GameObject* a = t.recorded("a");
         GameObject* b = t.recorded("b", a);
         // b is off by its own flag, so toggling a does not change whether b is active and gives
         // it no callback.
         b->setActive(false);
         t.log.clear();
         a->setActive(false);
         a->setActive(true);
     },
     {"a.onDisable", "a.onEnable"}},

    {"DestroyDisablesAndDestroysAtTheEndOfTheFrame",
     true,
     [](T& t) {
         GameObject* a = t.recorded("a");
         t.frames();
         t.log.clear();
         // Just marks a, which still gets its fixed step and update in frame 2 before it is
         // disabled and destroyed.
         t.scene().destroy(a);
         t.log.push_back("destroy called");
         t.frames(2);
     },
     {"destroy called", "#2", "a.fixed", "a.update", "a.onDisable", "a.onDestroy", "#3"}},

    {"DestroyedTreeGoesInactiveBeforeAnyOnDestroy",
     false,
     [](T& t) {
         GameObject* a = t.recorded("a");
         t.recorded("b", a);
         t.frames();
         t.log.clear();
         // Removal makes two passes, both child first: the whole tree is disabled before the first
         // onDestroy.
         t.scene().destroy(a);
         t.frames();
     },
     {"#2", "b.onDisable", "a.onDisable", "b.onDestroy", "a.onDestroy"}},

    {"DestroyTwiceOrChildThenParentRunsOnDestroyOnceEach",
     false,
     [](T& t) {
         GameObject* a = t.recorded("a");
         GameObject* b = t.recorded("b", a);
         t.frames();
         t.log.clear();
         t.scene().destroy(b);
         t.scene().destroy(a);
         t.scene().destroy(a);
         t.scene().destroy(b);
         t.frames(2);
     },
     {"#2", "b.onDisable", "a.onDisable", "b.onDestroy", "a.onDestroy", "#3"}},

    {"ObjectCreatedInactiveWakesOnlyWhenFirstActivated",
     false,
     [](T& t) {
         GameObject* a = t.scene().createObject("a");
         a->setActive(false);
         a->addComponent<Recorder>(t.log, "a", false);
         t.frames();
         t.log.push_back("activate");
         a->setActive(true);
         t.frames();
         a->setActive(false);
         a->setActive(true);
     },
     {"#1", "activate", "a.awake", "a.onEnable", "#2", "a.start", "a.onDisable", "a.onEnable"}},

    {"InactiveChildOfAConstructionWakesWhenActivated",
     false,
     [](T& t) {
         GameObject* b = nullptr;
         {
             Scene::Construction building(t.scene());
             GameObject* a = t.recorded("a");
             b = t.recorded("b", a);
             // Inactive when the construction ends, so b is passed over there and wakes in the
             // later setActive.
             b->setActive(false);
         }
         t.log.push_back("activate");
         b->setActive(true);
     },
     {"a.awake", "a.onEnable", "activate", "b.awake", "b.onEnable"}},

    {"ChildUnderAnInactiveParentWakesWithTheParent",
     false,
     [](T& t) {
         GameObject* a = t.scene().createObject("a");
         a->setActive(false);
         t.recorded("b", a);
         t.log.push_back("activate");
         a->setActive(true);
     },
     {"activate", "b.awake", "b.onEnable"}},

    {"ComponentAddedAtRunTimeWakesAtOnce",
     false,
     [](T& t) {
         GameObject* a = t.recorded("a");
         t.frames();
         // Awake and onEnable run within addComponent, before "added"; start waits for the next
         // frame.
         a->addComponent<Recorder>(t.log, "x", false);
         t.log.push_back("added");
         t.frames();
     },
     {"a.awake", "a.onEnable", "#1", "a.start", "x.awake", "x.onEnable", "added", "#2", "x.start"}},

    {"ComponentAddedDuringUpdateStartsBeforeItsFirstUpdate",
     true,
     [](T& t) {
         GameObject* a = t.recorded("a");
         t.recorder(a).onUpdate = [&t, a] {
             t.recorder(a).onUpdate = nullptr;
             a->addComponent<Recorder>(t.log, "x", true);
         };
         // x wakes in the middle of a's update in frame 1 and gets no update there; in frame 2 its
         // start precedes even a.fixed.
         t.frames(2);
     },
     {"a.awake", "a.onEnable", "#1", "a.start", "a.update", "x.awake", "x.onEnable", "#2", "x.start",
      "a.fixed", "x.fixed", "a.update", "x.update"}},

    {"ObjectCreatedDuringUpdateStartsNextFrame",
     true,
     [](T& t) {
         GameObject* a = t.recorded("a");
         t.recorder(a).onUpdate = [&t, a] {
             t.recorder(a).onUpdate = nullptr;
             t.recorded("n");
         };
         t.frames(2);
     },
     {"a.awake", "a.onEnable", "#1", "a.start", "a.update", "n.awake", "n.onEnable", "#2", "n.start",
      "a.fixed", "n.fixed", "a.update", "n.update"}},

    {"StartsComeInCreationOrderWhateverOrderTheObjectsWoke",
     false,
     [](T& t) {
         GameObject* a = t.scene().createObject("a");
         a->setActive(false);
         a->addComponent<Recorder>(t.log, "a", false);
         t.recorded("b");
         // a wakes after b but was created first, and start follows creation order.
         a->setActive(true);
         t.frames();
     },
     {"b.awake", "b.onEnable", "a.awake", "a.onEnable", "#1", "a.start", "b.start"}},

    {"ObjectDestroyedBeforeItsFirstFrameIsNeverStarted",
     false,
     [](T& t) {
         GameObject* a = t.recorded("a");
         t.recorder(a).onUpdate = [&t, a] {
             t.recorder(a).onUpdate = nullptr;
             t.scene().destroy(t.recorded("n"));
         };
         // n lives within frame 1: it wakes and is enabled on creation, and is disabled and
         // destroyed at the frame's end without a start.
         t.frames(2);
     },
     {"a.awake", "a.onEnable", "#1", "a.start", "n.awake", "n.onEnable", "n.onDisable", "n.onDestroy", "#2"}},

    {"DisabledComponentIsAwokenButNeitherStartedNorUpdated",
     true,
     [](T& t) {
         GameObject* a = t.scene().createObject("a");
         a->setActive(false);
         Recorder* r = a->addComponent<Recorder>(t.log, "a", true);
         // A disabled component still gets awake when its object is activated, but onEnable waits
         // for setEnabled(true) and start for the frame after that.
         r->setEnabled(false);
         a->setActive(true);
         t.frames();
         r->setEnabled(true);
         t.frames();
         r->setEnabled(false);
     },
     {"a.awake", "#1", "a.onEnable", "#2", "a.start", "a.fixed", "a.update", "a.onDisable"}},

    {"NeverWokenObjectIsDestroyedWithoutCallbacks",
     false,
     [](T& t) {
         GameObject* a = t.scene().createObject("a");
         a->setActive(false);
         a->addComponent<Recorder>(t.log, "a", false);
         t.scene().destroy(a);
         t.frames();
     },
     {"#1"}},

    {"LiveObjectToggledInsideAConstructionIsEnabledAgain",
     false,
     [](T& t) {
         GameObject* a = t.recorded("a");
         t.log.clear();
         // Stays open until the lambda returns, so both toggles fall inside it; a is already awake
         // and must not wake again.
         Scene::Construction building(t.scene());
         a->setActive(false);
         a->setActive(true);
     },
     {"a.onDisable", "a.onEnable"}},

    {"ComponentAddedInAConstructionToAnOlderObjectWakesAtItsEnd",
     false,
     [](T& t) {
         GameObject* a = t.scene().createObject("a");
         {
             Scene::Construction building(t.scene());
             a->addComponent<Recorder>(t.log, "x", false);
             t.log.push_back("built");
         }
     },
     {"built", "x.awake", "x.onEnable"}},

    {"UnloadDisablesAndDestroysEverything",
     false,
     [](T& t) {
         GameObject* a = t.recorded("a");
         t.recorded("b", a);
         t.recorded("c");
         t.frames();
         t.log.clear();
         // Needs no frame: the callbacks run inside the call, and c is disabled before b's
         // onDestroy, so the disable pass covers the whole scene first.
         t.scene().unload();
     },
     {"b.onDisable", "a.onDisable", "c.onDisable", "b.onDestroy", "a.onDestroy", "c.onDestroy"}},
};

INSTANTIATE_TEST_SUITE_P(Scene, LifecycleTest, ::testing::ValuesIn(lifecycleCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

// Headless frames of 1/60 s against fixed steps of 0.02 s of game time.
struct FixedStepCase {
    float timeScale;
    int frames;
    int expectedSteps;
};
void PrintTo(const FixedStepCase& c, std::ostream* os) {
    *os << "timeScale " << c.timeScale << ", " << c.frames << " frames";
}

class FixedStepTest : public EngineTest, public ::testing::WithParamInterface<FixedStepCase> {};

TEST_P(FixedStepTest, StepsFollowGameTime) {
    time().setTimeScale(GetParam().timeScale);
    GameObject* a = recorded("a");
    frames(GetParam().frames);
    EXPECT_EQ(recorder(a).fixedUpdates, GetParam().expectedSteps);
    EXPECT_EQ(recorder(a).updates, GetParam().frames);
}

// Sixty frames are 1 s, so steps are 50 times the time scale: 25 at 0.5, 100 at 2. The case of
// 6000 frames is 100 s and would show steps lost or gained through rounding errors that add up.
INSTANTIATE_TEST_SUITE_P(Scene, FixedStepTest,
                         ::testing::Values(FixedStepCase{1, 60, 50}, FixedStepCase{1, 6000, 5000},
                                           FixedStepCase{0.5f, 60, 25}, FixedStepCase{2, 60, 100},
                                           FixedStepCase{0, 60, 0}));

TEST_F(EngineTest, FixedStepsSpreadOverFramesAndSeeTheFixedClock) {
    GameObject* a = recorded("a");
    std::vector<int> perFrame;
    std::vector<float> deltas;
    for (int i = 0; i < 6; ++i) {
        int before = recorder(a).fixedUpdates;
        frames();
        perFrame.push_back(recorder(a).fixedUpdates - before);
    }
    // The time left over shrinks by 1/300 s a frame, from 0.0167 s after frame 1 to zero after
    // frame 6, where the sum lands exactly on a step and rounding must not lose it.
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1}));  // 0.1 s of frames holds five 0.02 s steps

    struct Probe : Component {
        std::vector<double> times;
        std::vector<float> deltas;
        // Runs inside a step, where the engine's clock gives the step's time and delta in place of
        // the frame's.
        void fixedUpdate() override {
            times.push_back(engine().time().time());
            deltas.push_back(engine().time().deltaTime());
        }
    };
    Probe* probe = scene().createObject("probe")->addComponent<Probe>();
    // The first six frames used up their time in full, so these six hold five steps again.
    frames(6);
    ASSERT_EQ(probe->times.size(), 5u);
    for (size_t i = 1; i < probe->times.size(); ++i)
        EXPECT_NEAR(probe->times[i] - probe->times[i - 1], 0.02, 1e-6);
    for (float d : probe->deltas) EXPECT_FLOAT_EQ(d, Time::fixedDeltaTime);
    EXPECT_FLOAT_EQ(time().deltaTime(), frameDt);  // outside the step, the frame's own
}
