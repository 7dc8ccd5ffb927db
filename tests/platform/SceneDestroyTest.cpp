/*
 * Pins down deferred destruction in a scene: destroy marks an object and its children at once,
 * while removal waits for the end of the frame. The tests build small trees through the fixture,
 * call destroy before a frame or from a callback, then run frames() and look at what is left. Ref
 * handles show whether an object outlived the frame, and the shared log shows which callbacks ran.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "EngineTestFixture.h"
#include "platform/engine/Ref.h"

namespace {

class SceneDestroyTest : public EngineTest {
  protected:
    // Keeps fixedUpdate and update entries out of the log; these tests look for onDisable and
    // onDestroy alone.
    SceneDestroyTest() { recordFrames = false; }
};

TEST_F(SceneDestroyTest, ObjectStaysForTheRestOfTheFrameAndIsGoneAfterIt) {
    GameObject* killer = recorded("killer");
    GameObject* victim = recorded("victim");
    GameObject* kid = recorded("kid", victim);
    GameObject* witness = recorded("witness");  // updates after the killer, in the same frame
    Ref<GameObject> victimRef(victim), kidRef(kid);
    Ref<Recorder> victimComponent(&recorder(victim)), kidComponent(&recorder(kid));
    frames();

    bool checkedSameFrame = false;
    recorder(killer).onUpdate = [&] {
        scene().destroy(victim);
        recorder(killer).onUpdate = nullptr;
    };
    recorder(witness).onUpdate = [&] {
        // Skips a call that comes before the killer has marked victim, and a repeat after the
        // checks have run.
        if (!victim->markedForDestroy() || checkedSameFrame) return;
        checkedSameFrame = true;
        EXPECT_EQ(scene().find("victim"), victim);
        EXPECT_EQ(scene().find("victim/kid"), kid);
        EXPECT_TRUE(kid->markedForDestroy());
        EXPECT_TRUE(victimRef && kidRef && victimComponent && kidComponent);
        EXPECT_EQ(victimComponent->gameObject().name(), "victim");
    };
    frames();

    // Guards against a silent pass: the expectations in the witness hook count for nothing if it
    // returned early.
    EXPECT_TRUE(checkedSameFrame);
    EXPECT_EQ(scene().find("victim"), nullptr);
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(kidRef);
    EXPECT_FALSE(victimComponent);
    EXPECT_FALSE(kidComponent);
    EXPECT_EQ(victimRef.get(), nullptr);
    EXPECT_TRUE(victimRef == nullptr);
    EXPECT_EQ(scene().objects().size(), 2u);  // killer and witness
}

TEST_F(SceneDestroyTest, DestroyingAChildLeavesTheParentWithoutIt) {
    GameObject* a = recorded("a");
    GameObject* b = recorded("b", a);
    GameObject* c = recorded("c", a);
    scene().destroy(b);
    EXPECT_EQ(a->childCount(), 2u);  // still there this frame
    frames();
    ASSERT_EQ(a->childCount(), 1u);
    EXPECT_EQ(a->child(0), c);
    // c moves up from index 1 to 0 once b is gone.
    EXPECT_EQ(c->siblingIndex(), 0);
    EXPECT_FALSE(a->markedForDestroy());
}

TEST_F(SceneDestroyTest, ChildAddedToADyingParentGoesWithIt) {
    GameObject* a = recorded("a");
    scene().destroy(a);
    // late joins a after the mark was set, and laterStill joins late, so the removal has to reach
    // newcomers two levels down.
    Ref<GameObject> late(recorded("late", a));
    Ref<GameObject> laterStill(scene().createObject("laterStill", late.get()));
    frames();
    EXPECT_FALSE(late);
    EXPECT_FALSE(laterStill);
    EXPECT_TRUE(logged(log, "late.onDestroy"));
    EXPECT_TRUE(scene().objects().empty());
}

TEST_F(SceneDestroyTest, ChildMovedOutOfADyingParentInTimeSurvives) {
    GameObject* a = recorded("a");
    GameObject* b = recorded("b", a);
    GameObject* keeper = scene().createObject("keeper");
    scene().destroy(a);
    EXPECT_TRUE(b->markedForDestroy());
    // b carries the mark just through a, so leaving a before the frame ends lifts it.
    b->setParent(keeper);
    frames();
    Ref<GameObject> bRef(b);
    ASSERT_TRUE(bRef);
    EXPECT_FALSE(b->markedForDestroy());
    EXPECT_EQ(b->parent(), keeper);
    EXPECT_FALSE(logged(log, "b.onDestroy"));
    EXPECT_FALSE(logged(log, "b.onDisable"));
}

TEST_F(SceneDestroyTest, ExplicitlyDestroyedChildGoesEvenWhenMovedOut) {
    GameObject* a = recorded("a");
    GameObject* b = recorded("b", a);
    Ref<GameObject> bRef(b);
    scene().destroy(a);
    // b is now marked in its own right, so moving to the root no longer saves it.
    scene().destroy(b);
    b->setParent(nullptr);
    frames();
    EXPECT_FALSE(bRef);
    EXPECT_TRUE(scene().objects().empty());
}

TEST_F(SceneDestroyTest, DestroyFromOnDestroyIsRemovedInTheSameFrame) {
    GameObject* a = recorded("a");
    GameObject* b = recorded("b");
    Ref<GameObject> bRef(b);
    // b gets its mark while removal is already under way, so the removal has to take in objects
    // destroyed by its own callbacks.
    recorder(a).onDestroyed = [&] { scene().destroy(b); };
    scene().destroy(a);
    frames();
    EXPECT_FALSE(bRef);
    EXPECT_TRUE(logged(log, "b.onDestroy"));
}

TEST_F(SceneDestroyTest, ObjectMadeInOnDestroyUnderItsDyingParentGoesToo) {
    GameObject* a = recorded("a");
    Ref<GameObject> orphan;
    recorder(a).onDestroyed = [&] { orphan = scene().createObject("orphan", a); };
    scene().destroy(a);
    frames();
    EXPECT_FALSE(orphan);
    EXPECT_TRUE(scene().objects().empty());
}

TEST_F(SceneDestroyTest, DestroyingNothingOrAnObjectTwiceAcrossFramesIsHarmless) {
    scene().destroy(nullptr);
    GameObject* a = recorded("a");
    scene().destroy(a);
    frames();
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.onDestroy"), 1);
    frames();
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.onDestroy"), 1);
}

}  // namespace
