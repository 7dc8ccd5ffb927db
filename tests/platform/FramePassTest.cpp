#include <random>
#include <string>
#include <vector>

#include "EngineTestFixture.h"

namespace {

// No per-frame callbacks of its own.
struct Inert : Component {};

// An update only.
struct Ticker : Component {
    int ticks = 0;
    void update() override { ++ticks; }
};

bool walkedActive(const GameObject* o) {
    for (; o; o = o->parent())
        if (!o->activeSelf()) return false;
    return true;
}

TEST_F(EngineTest, ActiveInHierarchyFollowsEverySetActiveAndSetParent) {
    // A seeded storm of activations and reparentings over a small forest; after each one every object's
    // cached flag must equal the flag read off its parent chain.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 12; ++i) objects.push_back(scene().createObject("o" + std::to_string(i)));
    std::mt19937 random(5);
    auto pick = [&] { return objects[random() % objects.size()]; };
    auto isAncestor = [](const GameObject* a, const GameObject* b) {
        for (; b; b = b->parent())
            if (a == b) return true;
        return false;
    };
    for (int step = 0; step < 2000; ++step) {
        GameObject* o = pick();
        switch (random() % 3) {
            case 0:
                o->setActive(!o->activeSelf());
                break;
            case 1: {
                GameObject* p = pick();
                if (!isAncestor(o, p)) o->setParent(p, random() % 2 == 0);
                break;
            }
            default:
                o->setParent(nullptr);
        }
        for (GameObject* each : objects)
            ASSERT_EQ(each->activeInHierarchy(), walkedActive(each))
                << "step " << step << " " << each->name();
    }
}

TEST_F(EngineTest, PassListsHoldOnlyLiveComponentsWithThatCallback) {
    GameObject* obj = scene().createObject("obj");
    obj->addComponent<Inert>();
    auto* ticker = obj->addComponent<Ticker>();
    frames(2);  // the first pass finds out who has which callback
    EXPECT_EQ(scene().updateListSize(), 1u);
    EXPECT_EQ(scene().fixedUpdateListSize(), 0u);

    obj->setActive(false);
    EXPECT_EQ(scene().updateListSize(), 0u);
    frames();
    obj->setActive(true);
    ticker->setEnabled(false);
    EXPECT_EQ(scene().updateListSize(), 0u);
    int before = ticker->ticks;
    frames();
    EXPECT_EQ(ticker->ticks, before);
    ticker->setEnabled(true);
    frames();
    EXPECT_EQ(ticker->ticks, before + 1);

    scene().destroy(obj);
    frames();
    EXPECT_EQ(scene().updateListSize(), 0u);
}

// What a walk over every object did, the lists still do: a component that goes live again during the update
// pass is met in that pass if its place comes later, and waits for the next frame if the walk is past it.
struct MidPassCase {
    const char* name;
    bool enablerFirst;  // the object doing the enabling was created before the one it enables
    int updatesInThatFrame;
};

class MidPassTest : public EngineTest, public ::testing::WithParamInterface<MidPassCase> {};

TEST_P(MidPassTest, ReEnabledComponentRunsWhereTheWalkWouldMeetIt) {
    GameObject* first = recorded("first");
    GameObject* second = recorded("second");
    GameObject* enabler = GetParam().enablerFirst ? first : second;
    GameObject* target = GetParam().enablerFirst ? second : first;
    frames(2);  // both started
    target->setActive(false);
    int before = recorder(target).updates;
    recorder(enabler).onUpdate = [&] {
        target->setActive(true);
        recorder(enabler).onUpdate = nullptr;
    };
    frames();
    EXPECT_EQ(recorder(target).updates - before, GetParam().updatesInThatFrame);
    frames();
    EXPECT_EQ(recorder(target).updates - before, GetParam().updatesInThatFrame + 1);
}

const MidPassCase midPassCases[] = {
    {"LaterObjectInSamePass", true, 1},
    {"EarlierObjectNextFrame", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Scene, MidPassTest, ::testing::ValuesIn(midPassCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EngineTest, ObjectsCreatedInAPassJoinTheNext) {
    GameObject* maker = recorded("maker");
    frames(2);
    GameObject* made = nullptr;
    recorder(maker).onUpdate = [&] {
        made = recorded("made");
        recorder(maker).onUpdate = nullptr;
    };
    frames();
    ASSERT_TRUE(made);
    EXPECT_EQ(recorder(made).updates, 0);
    frames();
    EXPECT_EQ(recorder(made).updates, 1);
}

}  // namespace
