/*
 * Checks when coroutine routines start, resume and end, and that their frames are released. The
 * small routines at the top leave traces, such as log lines or a counter, which the tests compare
 * after running some frames. A routine is started through a component, runs to its first wait
 * inside startRoutine(), and is then resumed by the scene's scheduler. It ends by returning, by
 * throwing, through stopRoutine(), or when its object is deactivated or removed.
 */
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestFixture.h"

namespace {

struct Host : Component {};

enum class WaitKind { Game, Real, Frame };

// Stores the number of the frame in which the wait ended. resumedAt is written only after the
// wait, so it may be null if the routine is dropped before that.
Routine waitOnce(WaitKind kind, float seconds, const Time* time, int64_t* resumedAt) {
    switch (kind) {
        case WaitKind::Game:
            co_await Wait{seconds};
            break;
        case WaitKind::Real:
            co_await WaitRealtime{seconds};
            break;
        case WaitKind::Frame:
            co_await NextFrame{};
            break;
    }
    *resumedAt = time->frameCount();
}

// Writes id.0 at once, then id.1, id.2 on the next frames.
Routine steps(std::vector<std::string>* log, std::string id) {
    // id is taken by value, so the coroutine frame owns a copy; a reference to the caller's
    // temporary would dangle after the first wait.
    std::string prefix = id + ".";  // a local the frame must release when stopped
    log->push_back(prefix + "0");
    co_await NextFrame();
    log->push_back(prefix + "1");
    co_await NextFrame();
    log->push_back(prefix + "2");
}

// Writes "released" when the routine's frame lets go of its locals.
struct Release {
    std::vector<std::string>* log;
    ~Release() { log->push_back("released"); }
};
Routine holdsALocal(std::vector<std::string>* log) {
    // The loop has no exit, so guard is destroyed only when the suspended frame itself is.
    Release guard{log};
    for (;;) co_await NextFrame();
}

// Counts once during the start and once per frame resumed, so after n frames the count is n + 1.
Routine countFrames(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame();
    }
}

// self points at the caller's variable, which is assigned only after startRoutine() returns; hence
// the wait before it is read.
Routine stopsItself(Component* host, const RoutineHandle* self, std::vector<std::string>* log) {
    co_await NextFrame();
    host->stopRoutine(*self);
    log->push_back("runs on to its next wait");
    co_await NextFrame();
    log->push_back("never");
}

// Throws after a wait, so the exception comes up while the scheduler resumes the routine and not
// inside startRoutine().
Routine throwsAfterAFrame(std::vector<std::string>* log) {
    log->push_back("thrower.0");
    co_await NextFrame();
    throw std::runtime_error("boom");
}

// Starts the inner routine during its own first step, before the caller has received the outer
// handle.
Routine startsAnother(Component* host, std::vector<std::string>* log, RoutineHandle* inner) {
    *inner = host->startRoutine(steps(log, "inner"));
    co_await NextFrame();
    log->push_back("outer.1");
    co_await NextFrame();
    log->push_back("outer.2");
}

class RoutineTest : public EngineTest {
  protected:
    RoutineTest() {
        // Tests compare the whole log, so it must hold nothing but what the routines write.
        markFrames = false;
        hostObject = scene().createObject("host");
        host = hostObject->addComponent<Host>();
    }
    // Asks for the current scene on each call, since loading another scene brings another
    // scheduler.
    RoutineScheduler& routines() { return scene().routines(); }

    GameObject* hostObject = nullptr;
    Host* host = nullptr;
};

struct WaitCase {
    const char* name;
    WaitKind kind;
    float seconds;
    float timeScale;
    int framesAfterStart;  // the frame it resumes in, counted from the frame it was started in; -1: never
};
// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesOnTheRightFrame) {
    const WaitCase& c = GetParam();
    time().setTimeScale(c.timeScale);
    frames();
    int64_t startedIn = time().frameCount(), resumedAt = -1;
    host->startRoutine(waitOnce(c.kind, c.seconds, &time(), &resumedAt));
    // 300 frames is 5 seconds, well past the longest expected wait of 120 frames, so a routine
    // still waiting then counts as never resuming.
    frames(300);
    EXPECT_EQ(resumedAt < 0 ? -1 : resumedAt - startedIn, c.framesAfterStart);
    EXPECT_EQ(routines().runningCount(), c.framesAfterStart < 0 ? 1u : 0u);
}

// A frame lasts 1/60 second. At half speed it adds only 1/120 second of game time, so one game
// second takes 120 frames, and at scale 0 it never passes. Real waits ignore the scale. A wait of
// 0 still gives up the current frame and resumes in the next. The names at the front become the
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Routine, RoutineWaitTest,
                         ::testing::Values(WaitCase{"GameSecond", WaitKind::Game, 1, 1, 60},
                                           WaitCase{"GameSecondAtHalfSpeed", WaitKind::Game, 1, 0.5f, 120},
                                           WaitCase{"GameSecondAtDoubleSpeed", WaitKind::Game, 1, 2, 30},
                                           WaitCase{"GameSecondWhilePaused", WaitKind::Game, 1, 0, -1},
                                           WaitCase{"GameTwoTenths", WaitKind::Game, 0.2f, 1, 12},
                                           WaitCase{"GameZeroIsNextFrame", WaitKind::Game, 0, 1, 1},
                                           WaitCase{"RealSecond", WaitKind::Real, 1, 1, 60},
                                           WaitCase{"RealSecondAtHalfSpeed", WaitKind::Real, 1, 0.5f, 60},
                                           WaitCase{"RealSecondWhilePaused", WaitKind::Real, 1, 0, 60},
                                           WaitCase{"NextFrame", WaitKind::Frame, 0, 1, 1},
                                           WaitCase{"NextFrameWhilePaused", WaitKind::Frame, 0, 0, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoutineTest, StartRunsToTheFirstWaitAtOnce) {
    RoutineHandle h = host->startRoutine(steps(&log, "a"));
    EXPECT_EQ(log, (std::vector<std::string>{"a.0"}));
    EXPECT_TRUE(routines().isRunning(h));
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a.0", "a.1", "a.2"}));
    EXPECT_FALSE(routines().isRunning(h));
    EXPECT_EQ(routines().runningCount(), 0u);
}

TEST_F(RoutineTest, StopByHandleEndsOnlyThatRoutine) {
    RoutineHandle a = host->startRoutine(steps(&log, "a"));
    host->startRoutine(steps(&log, "b"));
    host->stopRoutine(a);
    EXPECT_FALSE(routines().isRunning(a));
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a.0", "b.0", "b.1", "b.2"}));

    host->stopRoutine(a);  // ended long ago
    host->stopRoutine({});
    int count = 0;
    RoutineHandle c = host->startRoutine(countFrames(&count));
    // a ended before c was started, and its old handle must not match the newer routine: c counts
    // 1 at its start and 2 more in two frames.
    host->stopRoutine(a);
    frames(2);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(routines().isRunning(c));
}

TEST_F(RoutineTest, StoppingOutsideARoutineReleasesItsFrameAtOnce) {
    // Frames may hold locals that point into their component, so none outlives the stop or the component.
    RoutineHandle h = host->startRoutine(holdsALocal(&log));
    host->stopRoutine(h);
    EXPECT_EQ(log, std::vector<std::string>{"released"});
    host->startRoutine(holdsALocal(&log));
    hostObject->setActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"released", "released"}));
    // Needed before the next start, because an inactive object refuses routines.
    hostObject->setActive(true);
    host->startRoutine(holdsALocal(&log));
    // Unlike stopping or deactivating, destroy() releases the frame only once the object is
    // removed, so a frame has to run first.
    scene().destroy(hostObject);
    frames();
    EXPECT_EQ(log, (std::vector<std::string>{"released", "released", "released"}));
}

TEST_F(RoutineTest, RoutineCanStopItself) {
    // Declared before the start because the routine keeps its address.
    RoutineHandle self;
    self = host->startRoutine(stopsItself(host, &self, &log));
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"runs on to its next wait"}));
    EXPECT_EQ(routines().runningCount(), 0u);
}

TEST_F(RoutineTest, HandleFromStartIsTheStartedRoutineEvenIfItStartsAnother) {
    RoutineHandle inner;
    RoutineHandle outer = host->startRoutine(startsAnother(host, &log, &inner));
    EXPECT_NE(outer, inner);
    // If startRoutine() had returned the inner handle, this would stop the wrong routine and the
    // log would show outer.1 and outer.2.
    host->stopRoutine(outer);
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"inner.0", "inner.1", "inner.2"}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesOfTheObjectAndItsChildren) {
    GameObject* child = scene().createObject("child", hostObject);
    Host* childHost = child->addComponent<Host>();
    int own = 0, childs = 0, other = 0;
    host->startRoutine(countFrames(&own));
    childHost->startRoutine(countFrames(&childs));
    scene().createObject("other")->addComponent<Host>()->startRoutine(countFrames(&other));
    frames();
    hostObject->setActive(false);
    // The first two counters stay at 2, one from the start and one from the frame before; the
    // third goes on to 1 + 1 + 3 = 5.
    frames(3);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(childs, 2);
    EXPECT_EQ(other, 5);
    hostObject->setActive(true);  // not restarted
    frames();
    EXPECT_EQ(own, 2);
    EXPECT_EQ(routines().runningCount(), 1u);
}

TEST_F(RoutineTest, DestructionStopsRoutinesWhenTheObjectIsRemoved) {
    int count = 0;
    host->startRoutine(countFrames(&count));
    scene().destroy(hostObject);
    frames();  // still there in this frame, so its routine still runs
    EXPECT_EQ(count, 2);
    // The object is gone by now, so two more frames leave the count at 2.
    frames(2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(routines().runningCount(), 0u);
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    host->startRoutine(throwsAfterAFrame(&log));
    host->startRoutine(steps(&log, "b"));
    frames(3);
    // log is the test's own list, while the exception text goes to the engine's Log. b still
    // reaches its end although the other routine threw.
    EXPECT_EQ(log, (std::vector<std::string>{"thrower.0", "b.0", "b.1", "b.2"}));
    EXPECT_TRUE(logged(Log::take(), "routine: boom"));
    EXPECT_EQ(routines().runningCount(), 0u);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
    hostObject->setActive(false);
    // Calling steps() only creates the coroutine; its body waits for startRoutine() to run it,
    // which is why a refusal leaves the log empty.
    RoutineHandle h = host->startRoutine(steps(&log, "a"));
    EXPECT_FALSE(routines().isRunning(h));
    frames(2);
    EXPECT_TRUE(log.empty());  // the body never ran
    EXPECT_TRUE(logged(Log::take(), "routine: not started, object \"host\" is inactive"));
}

TEST_F(RoutineTest, HandleFromAnOldSceneMatchesNothingInTheNewOne) {
    RoutineHandle old = host->startRoutine(steps(&log, "old"));
    engine.scenes().registerScene(1, [](Scene&) {});
    // Replaces the scene, so host and hostObject must not be used from here on and scene() returns
    // the new one.
    engine.scenes().loadNow(1);
    int count = 0;
    Host* fresh = scene().createObject("fresh")->addComponent<Host>();
    RoutineHandle now = fresh->startRoutine(countFrames(&count));
    // Both handles are the first of their scene, the likeliest pair to be mistaken for each other.
    fresh->stopRoutine(old);
    EXPECT_TRUE(scene().routines().isRunning(now));
}

TEST_F(RoutineTest, DroppingASceneWithSuspendedRoutinesReleasesThem) {
    host->startRoutine(steps(&log, "a"));
    // 100 seconds never pass here, so the null resumedAt is never written.
    host->startRoutine(waitOnce(WaitKind::Game, 100, &time(), nullptr));
    engine.scenes().drop();  // no callbacks; the sanitizer build checks nothing leaks
    EXPECT_EQ(engine.scene(), nullptr);
}

}  // namespace
