/*
 * Checks tween timing, easing, rotation and sequencing by stepping a scene frame by frame and
 * comparing frame numbers and transforms. The fixture spends frame 1 on setup, so an expected
 * frame number is one more than the frames a test has stepped through. Probes and notes write
 * entries with the current frame into one shared log. The sequence tests compare that log as a
 * whole, so the order within a frame counts as well as the frame itself. The parameterised suites
 * keep their expected numbers in case tables.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "EngineTestFixture.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Tweens.h"

namespace {

// Tweens::value takes a component as its first argument, and the probes need nothing else from it.
struct TweenHost : Component {};

// scene is made public here because the sequence builders are lambdas outside the class that reach
// it through a TweenTest reference. The callbacks from probe and note capture this, so they may
// run only while the fixture lives.
class TweenTest : public EngineTest {
  public:
    using EngineTest::scene;
    TweenTest() {
        markFrames = false;
        target = scene().createObject("target");
        host = scene().createObject("host")->addComponent<TweenHost>();
        frames();  // tweens below are made in frame 1, at T = 1/60 s
    }
    int64_t frame() { return time().frameCount(); }
    // A value tween that writes "id.begin@N" when it takes its start value and "id.end@N" on completion.
    std::shared_ptr<Tween> probe(const std::string& id, float duration) {
        // The start value comes from a callback, so the log shows when the tween reads it. In a
        // sequence that can be long after the probe was made: "b.begin" may come in frame 13. The
        // setter does nothing, since only the timing matters.
        auto t = Tweens::value(
            *host,
            [this, id] {
                log.push_back(id + ".begin@" + std::to_string(frame()));
                return 0.0f;
            },
            [](float) {}, 1, duration);
        t->onComplete([this, id] { log.push_back(id + ".end@" + std::to_string(frame())); });
        return t;
    }
    // id is captured by value because the callback runs after the caller's string may be gone. The
    // frame number is read when the callback runs, not when it is made.
    std::function<void()> note(const std::string& id) {
        return [this, id] { log.push_back(id + "@" + std::to_string(frame())); };
    }

    GameObject* target = nullptr;
    TweenHost* host = nullptr;
};

// frames is seconds / (timeScale / 60), but at least 1: 0.2 s at timeScale 0.5 takes 24 frames.
struct DurationCase {
    float seconds;
    float timeScale;
    int frames;  // after the frame the tween was made in
};
// GoogleTest finds PrintTo through its argument type and uses it to show the case in failure
// messages.
void PrintTo(const DurationCase& c, std::ostream* os) {
    *os << c.seconds << " s at timeScale " << c.timeScale;
}

class TweenDurationTest : public TweenTest, public ::testing::WithParamInterface<DurationCase> {};

// Steps to one frame before the expected end and checks that nothing has completed, then takes one
// more frame and expects the completion exactly there. A tween that is a frame early fails the
// first check, one that is late the second.
TEST_P(TweenDurationTest, CompletesOnTheFrameItsDurationEnds) {
    const DurationCase& c = GetParam();
    time().setTimeScale(c.timeScale);
    double madeAt = time().time();
    // -1 is no real frame number, so it stands for "not completed yet".
    int64_t madeIn = frame(), completedIn = -1;
    double completedAt = -1;
    auto t = Tweens::move(*target, {1, 0, 0}, c.seconds);
    t->onComplete([&] {
        completedIn = frame();
        completedAt = time().time();
    });
    // With a duration of 0 this steps no frame at all, so the check below shows that such a tween
    // does not complete inside the call that makes it.
    frames(c.frames - 1);
    EXPECT_EQ(completedIn, -1);
    if (c.seconds > 0) {
        EXPECT_LT(target->transform().position().x, 1);
    }
    frames();
    EXPECT_EQ(completedIn - madeIn, c.frames);
    // The clock read here is scaled, so the elapsed time equals the duration at either timeScale.
    // A duration of 0 still costs one frame, hence the max: 1/60 s rather than 0.
    EXPECT_NEAR(completedAt - madeAt, std::max(c.seconds, frameDt * c.timeScale), 1e-6);
    EXPECT_FLOAT_EQ(target->transform().position().x, 1);
    EXPECT_FALSE(t->isActive());
    // A finished tween must also leave the scene's active list, not just stop moving.
    EXPECT_EQ(scene().tweens().activeCount(), 0u);
}

// A tween made in frame 1 (T = 1/60 s) first moves in frame 2; 0.2 s later is the end of frame 13.
INSTANTIATE_TEST_SUITE_P(Tween, TweenDurationTest,
                         ::testing::Values(DurationCase{0.2f, 1, 12}, DurationCase{0.5f, 1, 30},
                                           DurationCase{1, 1, 60}, DurationCase{0.1f, 1, 6},
                                           DurationCase{0, 1, 1}, DurationCase{0.2f, 0.5f, 24}));

TEST_F(TweenTest, EasesOutQuadByDefaultOrLinearly) {
    GameObject* other = scene().createObject("other");
    Tweens::move(*target, {4, 0, 0}, 0.2f);
    Tweens::move(*other, {4, 0, 0}, 0.2f)->setEase(Ease::Linear);
    frames(6);                                               // half way
    EXPECT_NEAR(target->transform().position().x, 3, 1e-4);  // 4 * (1 - 0.5^2)
    EXPECT_NEAR(other->transform().position().x, 2, 1e-4);
    frames(3);  // three quarters
    // After 9 of 12 frames a quarter of the time remains, so the value is 4 * (1 - 0.0625) = 3.75.
    EXPECT_NEAR(target->transform().position().x, 4 * (1 - 0.25f * 0.25f), 1e-4);
}

TEST_F(TweenTest, MoveYScaleAndValueTouchOnlyTheirValue) {
    // No axis starts at 0, so a moveY that also wrote x or z would show in the comparison below.
    target->transform().setPosition({2, 1, 3});
    Tweens::moveY(*target, 5, 0.1f);
    Tweens::scale(*target, {2, 3, 1}, 0.1f);
    float value = 10;
    // The start is read from the getter (10) and the end value is absolute, so the result is 20,
    // not 30.
    Tweens::value(
        *host, [&] { return value; }, [&](float v) { value = v; }, 20, 0.1f);
    frames(6);
    EXPECT_EQ(target->transform().position(), (Vec3{2, 5, 3}));
    EXPECT_EQ(target->transform().localScale(), (Vec3{2, 3, 1}));
    EXPECT_FLOAT_EQ(value, 20);
}

// expectedTurn is signed and at most half a turn: 350 to 10 is +20, not -340. 30 to 400 is +10,
// because 400 is the same heading as 40.
struct TurnCase {
    float from, to, expectedTurn;
};
void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.from << " -> " << c.to;
}

class TweenTurnTest : public TweenTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TweenTurnTest, RotatesTheShortestWay) {
    const TurnCase& c = GetParam();
    target->transform().setRotation(c.from);
    Tweens::rotateZ(*target, c.to, 0.2f);
    float previous = c.from;
    // Twelve frames cover the 0.2 s. Each must step the expected way and stay within the turn, so
    // going the long way round or overshooting fails even if the last angle is right. The
    // differences rely on rotation() running on past 360: 350 to 10 ends at 370.
    for (int i = 0; i < 12; ++i) {
        frames();
        float now = target->transform().rotation();
        float step = now - previous;
        EXPECT_TRUE(c.expectedTurn > 0 ? step > 0 : step < 0) << "frame " << i << ": " << now;
        EXPECT_LE(std::abs(now - c.from), std::abs(c.expectedTurn) + 1e-3f);
        previous = now;
    }
    EXPECT_NEAR(previous - c.from, c.expectedTurn, 1e-3);
    // Adding 360 before the second fmod lifts negative angles into range: a final -10 becomes 350.
    float wrapped = std::fmod(std::fmod(previous, 360.0f) + 360.0f, 360.0f);
    float wantedWrapped = std::fmod(std::fmod(c.to, 360.0f) + 360.0f, 360.0f);
    // remainder folds the difference into -180 to 180, so 359.9999 against 0 counts as close.
    EXPECT_NEAR(std::remainder(wrapped - wantedWrapped, 360.0f), 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenTurnTest,
                         ::testing::Values(TurnCase{350, 10, 20},  // through 0
                                           TurnCase{10, 350, -20}, TurnCase{0, 270, -90},
                                           TurnCase{90, 180, 90}, TurnCase{-170, 170, -20},
                                           TurnCase{720, 45, 45}, TurnCase{30, 400, 10}));

TEST_F(TweenTest, RotationUnderATurnedParentEndsAtTheWorldAngle) {
    GameObject* parent = scene().createObject("parent");
    parent->transform().setRotation(100);
    target->setParent(parent);
    // Set after the parenting, so 350 is a world angle and the local one is 250 under the parent's
    // 100. The tween's goal of 10 is a world angle too, and the check accepts 370 for it.
    target->transform().setRotation(350);
    Tweens::rotateZ(*target, 10, 0.1f);
    frames(6);
    EXPECT_NEAR(std::remainder(target->transform().rotation() - 10, 360.0f), 0, 1e-3);
}

struct SequenceCase {
    const char* name;
    std::function<void(TweenTest&, Sequence&)> build;
    std::vector<std::string> expected;  // with the frame numbers; the sequence is made in frame 1
};
void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class SequenceTest : public TweenTest, public ::testing::WithParamInterface<SequenceCase> {
  public:
    using TweenTest::note;
    using TweenTest::probe;
};

// The builder fills the sequence before its first frame. 60 frames outlast the longest case, which
// ends in frame 25, so anything still active afterwards is a leftover.
TEST_P(SequenceTest, PlaysItsItemsOnTheirFrames) {
    auto seq = Tweens::sequence(scene());
    GetParam().build(*this, *seq);
    seq->onComplete(note("seq.end"));
    frames(60);
    EXPECT_EQ(log, GetParam().expected);
    EXPECT_EQ(scene().tweens().activeCount(), 0u);
}

// Local time after frame 1 + n is n/60 s: an item at 0.1 s plays in frame 7, at 0.2 s in frame 13.
INSTANTIATE_TEST_SUITE_P(
    Tween, SequenceTest,
    ::testing::Values(
        SequenceCase{
            "AppendPlaysOneAfterAnother",
            [](TweenTest& f, Sequence& s) { s.append(f.probe("a", 0.2f)).append(f.probe("b", 0.1f)); },
            {"a.begin@2", "a.end@13", "b.begin@13", "b.end@19", "seq.end@19"}},
        SequenceCase{
            "JoinRunsAlongsideThePreviousTween",
            [](TweenTest& f, Sequence& s) {
                // b shares a's start, but c waits for the later of the two ends: 0.2 s from a, not
                // 0.1 s from b, hence frame 13.
                s.append(f.probe("a", 0.2f)).join(f.probe("b", 0.1f)).append(f.probe("c", 0.1f));
            },
            {"a.begin@2", "b.begin@2", "b.end@7", "a.end@13", "c.begin@13", "c.end@19", "seq.end@19"}},
        SequenceCase{
            "InsertPlacesAtATime",
            [](TweenTest& f, Sequence& s) { s.append(f.probe("a", 0.2f)).insert(0.1f, f.probe("b", 0.2f)); },
            {"a.begin@2", "b.begin@7", "a.end@13", "b.end@19", "seq.end@19"}},
        SequenceCase{"CallbacksPlayInTimeOrder",
                     [](TweenTest& f, Sequence& s) {
                         // "late" is added before "early", and frame 3 is only at 0.033 s, so
                         // neither is due before frame 4. Within that frame they must run by their
                         // times, not by the order of adding. x and a share time 0 and keep the
                         // order they were added in.
                         s.appendCallback(f.note("x"))
                             .append(f.probe("a", 0.2f))
                             .appendCallback(f.note("y"))
                             .insertCallback(0.1f, f.note("z"))
                             .insertCallback(0.05f, f.note("late"))
                             .insertCallback(0.04f, f.note("early"));  // both due in frame 4 (0.05 s)
                     },
                     {"x@2", "a.begin@2", "early@4", "late@4", "z@7", "a.end@13", "y@13", "seq.end@13"}},
        SequenceCase{"IntervalLeavesAGap",
                     [](TweenTest& f, Sequence& s) {
                         // The interval pushes the append point to 0.1 + 0.2 = 0.3 s, so b begins
                         // in frame 19.
                         s.append(f.probe("a", 0.1f)).appendInterval(0.2f).append(f.probe("b", 0.1f));
                     },
                     {"a.begin@2", "a.end@7", "b.begin@19", "b.end@25", "seq.end@25"}},
        SequenceCase{"TrailingIntervalDelaysTheEnd",
                     [](TweenTest& f, Sequence& s) { s.appendCallback(f.note("x")).appendInterval(0.1f); },
                     {"x@2", "seq.end@7"}},
        SequenceCase{"NestedSequencePlaysInside",
                     [](TweenTest& f, Sequence& s) {
                         // The inner sequence is made in the scene like the outer one, yet once
                         // appended it must follow the outer one's time. It fills 0.1 to 0.3 s, so
                         // "after" plays in frame 19.
                         auto inner = Tweens::sequence(f.scene());
                         inner->append(f.probe("i1", 0.1f)).append(f.probe("i2", 0.1f));
                         s.append(f.probe("a", 0.1f)).append(inner).appendCallback(f.note("after"));
                     },
                     {"a.begin@2", "a.end@7", "i1.begin@7", "i1.end@13", "i2.begin@13", "i2.end@19",
                      "after@19", "seq.end@19"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TweenTest, CompletionRunsOnce) {
    int tweenDone = 0, seqDone = 0;
    auto t = Tweens::move(*target, {1, 0, 0}, 0.1f);
    t->onComplete([&] { ++tweenDone; });
    auto seq = Tweens::sequence(scene());
    seq->appendInterval(0.1f).onComplete([&] { ++seqDone; });
    frames(30);
    // Both finished in frame 7, and the shared pointers keep them alive. Advancing them far past
    // their end must not call the completions again.
    t->advanceTo(10);
    seq->advanceTo(10);
    EXPECT_EQ(tweenDone, 1);
    EXPECT_EQ(seqDone, 1);
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsSilently) {
    bool completed = false;
    auto t = Tweens::move(*target, {1, 0, 0}, 0.2f);
    t->onComplete([&] { completed = true; });
    frames(3);
    scene().destroy(target);
    frames(20);
    EXPECT_FALSE(completed);
    // Losing the target counts as a kill, which is why the completion stays silent.
    EXPECT_TRUE(t->isKilled());
    EXPECT_EQ(scene().tweens().activeCount(), 0u);
}

TEST_F(TweenTest, SequenceWithADestroyedTargetEndsSilently) {
    GameObject* later = scene().createObject("later");
    auto seq = Tweens::sequence(scene());
    seq->append(probe("a", 0.1f))
        .append(Tweens::move(*later, {1, 1, 0}, 0.1f))  // not yet begun when its object goes
        .appendCallback(note("after"));
    seq->onComplete(note("seq.end"));
    frames(3);
    scene().destroy(later);
    frames(30);
    // The object of a still exists, yet "a.end@7" is missing as well: the loss of a later item's
    // target ends the whole sequence before that item's turn comes.
    EXPECT_EQ(log, (std::vector<std::string>{"a.begin@2"}));
    EXPECT_TRUE(seq->isKilled());
}

TEST_F(TweenTest, LinkedSequenceOfCallbacksEndsWithItsObject) {
    auto seq = Tweens::sequence(scene());
    seq->appendInterval(0.1f).appendCallback(note("call"));
    // An interval and a callback have no target whose loss could end the sequence, so the link
    // ties it to one.
    seq->setLink(*target);
    seq->onComplete(note("seq.end"));
    scene().destroy(target);
    frames(20);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, TweenInASequenceIsNotAlsoPlayedOnItsOwn) {
    auto move = Tweens::move(*target, {1, 0, 0}, 0.1f);
    auto seq = Tweens::sequence(scene());
    // Appending hands the move over to the sequence: it leaves the active count and must not touch
    // the target before 0.2 s.
    seq->appendInterval(0.2f).append(move);
    frames(11);  // frames 2..12: still in the interval
    EXPECT_EQ(target->transform().position().x, 0);
    EXPECT_EQ(scene().tweens().activeCount(), 1u);  // the sequence
    // 11 + 7 = 18 frames make 0.3 s, the interval plus the whole move.
    frames(7);
    EXPECT_FLOAT_EQ(target->transform().position().x, 1);
}

TEST_F(TweenTest, KilledTweenStopsWithoutCompletion) {
    bool completed = false;
    auto t = Tweens::move(*target, {1, 0, 0}, 0.2f);
    t->onComplete([&] { completed = true; });
    frames(3);
    // Compared exactly after the kill: the target stays where it was, jumping neither to the end
    // nor back to the start.
    float x = target->transform().position().x;
    t->kill();
    frames(20);
    EXPECT_FALSE(completed);
    EXPECT_EQ(target->transform().position().x, x);
}

TEST_F(TweenTest, SequenceKilledFromItsOwnCallbackStops) {
    auto seq = Tweens::sequence(scene());
    // A raw pointer, because a callback stored in the sequence that held its shared_ptr would keep
    // the sequence alive for good. seq keeps it valid for the length of the test.
    Sequence* raw = seq.get();
    // The three items are due at time 0, so the kill has to take effect in the middle of one
    // frame, before "never" runs and before a reads its start value.
    seq->appendCallback([raw] { raw->kill(); }).appendCallback(note("never")).append(probe("a", 0.1f));
    frames(20);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, TweenMadeByACompletionStartsOnTheNextFrame) {
    auto first = Tweens::move(*target, {1, 0, 0}, 0.1f);
    int64_t secondMadeIn = -1;
    std::shared_ptr<Tween> second;
    first->onComplete([&] {
        secondMadeIn = frame();
        second = Tweens::move(*target, {1, 2, 0}, 0.1f);
    });
    // Brings the test to frame 7, where first completes and second is made. y is still 0 there, so
    // second has not moved in the frame that made it.
    frames(6);
    EXPECT_EQ(secondMadeIn, 7);
    EXPECT_EQ(target->transform().position(), (Vec3{1, 0, 0}));
    // Frames 8 to 13 give second its full 0.1 s, counted from the frame after its making.
    frames(6);
    EXPECT_FALSE(second->isActive());
    EXPECT_EQ(target->transform().position(), (Vec3{1, 2, 0}));
}

}  // namespace
