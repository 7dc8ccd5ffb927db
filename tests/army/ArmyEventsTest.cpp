#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Battlefield.h"
#include "army/ArmyManager.h"
#include "battle/FighterBrain.h"
#include "flow/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signal.h"
#include "platform/os/Os.h"
#include "ui/GameButtonManager.h"

namespace {

// What the army manager announced, in order, with the game time of each.
struct Heard {
    std::vector<std::string> names;
    std::vector<double> times;
    std::vector<Subscription> subscriptions;

    void listen(Engine& engine, Signal<>& signal, const std::string& name) {
        subscriptions.push_back(signal.subscribe([this, &engine, name] {
            names.push_back(name);
            times.push_back(engine.time().time());
        }));
    }
};

CatalogueEntry& deadly(Battlefield& w) {
    return w.melee(1000, 100);
}

}  // namespace

// The outcome is announced a second after the last fighter of a side falls in a running fight, and the
// result panel, which subscribed when the scene was built, is open by the time later listeners hear it.
TEST(ArmyEvents, TheOutcomeComesASecondAfterTheLastFallAndTheResultPanelHearsItFirst) {
    for (bool enemyFalls : {true, false}) {
        Battlefield w;
        GameObject* ally = w.spawn(w.melee(1, 100), false, {-2, 0});
        GameObject* enemy = w.spawn(w.melee(1, 100), true, {2, 0});
        w.startFight();
        Heard heard;
        heard.listen(w.engine(), w.army().victory, "victory");
        heard.listen(w.engine(), w.army().defeat, "defeat");
        GameButtonManager& buttons = *w.gm().managers().gameButtonManager;
        GameObject* panel = enemyFalls ? buttons.parts().victoryPanel : buttons.parts().failPanel;
        bool panelOpenWhenHeard = false;
        Subscription check = (enemyFalls ? w.army().victory : w.army().defeat).subscribe([&] {
            panelOpenWhenHeard = panel->activeSelf();
        });

        double fell = w.engine().time().time();
        Battlefield::ai(enemyFalls ? enemy : ally).getHit(deadly(w));
        w.wait(0.9);
        EXPECT_TRUE(heard.names.empty()) << "announced before the second was up";
        w.wait(0.3);
        ASSERT_EQ(heard.names, std::vector<std::string>{enemyFalls ? "victory" : "defeat"});
        EXPECT_NEAR(heard.times[0] - fell, 1.0, 0.05);
        EXPECT_TRUE(panelOpenWhenHeard) << (enemyFalls ? "victory" : "defeat");
    }
}

// A fall while no fight runs (a merge while preparing removes fighters too) decides nothing.
TEST(ArmyEvents, NoOutcomeWithoutARunningFight) {
    Battlefield w;
    w.spawn(w.melee(1, 100), false, {-2, 0});
    GameObject* enemy = w.spawn(w.melee(1, 100), true, {2, 0});
    Heard heard;
    heard.listen(w.engine(), w.army().victory, "victory");
    heard.listen(w.engine(), w.army().defeat, "defeat");
    heard.listen(w.engine(), w.army().fighterRemoved, "removed");
    Battlefield::ai(enemy).getHit(deadly(w));
    w.wait(2);
    EXPECT_EQ(heard.names, std::vector<std::string>{"removed"});
}

// A blow is announced as it arrives and again once the life is lowered, and a fatal one then removes the
// fighter; the haptic pulses of the feedback follow the first and the last of these.
TEST(ArmyEvents, ABlowIsAnnouncedOnArrivalAfterTheDamageAndAtTheFall) {
    struct Case {
        int attack;
        std::vector<std::string> expected;
        int pulses;
    };
    for (const Case& c :
         {Case{1, {"arrived", "damage"}, 1}, Case{1000, {"arrived", "damage", "removed"}, 2}}) {
        Battlefield w;
        GameObject* victim = w.spawn(w.ranged(0, 100, 0), true, {0, 0});
        w.os().takeHaptics();
        Heard heard;
        heard.listen(w.engine(), w.army().hitArrived, "arrived");
        heard.listen(w.engine(), w.army().damageTaken, "damage");
        heard.listen(w.engine(), w.army().fighterRemoved, "removed");
        FighterBrain& ai = Battlefield::ai(victim);
        int lifeAtDamage = -1;
        Subscription life = w.army().damageTaken.subscribe([&] { lifeAtDamage = ai.life(); });
        CatalogueEntry hitter;
        hitter.attack = c.attack;
        ai.getHit(hitter);
        EXPECT_EQ(heard.names, c.expected) << "attack " << c.attack;
        EXPECT_EQ(lifeAtDamage, 100 - c.attack) << "the damage is announced after the life is lowered";
        EXPECT_EQ(w.os().takeHaptics(), c.pulses) << "attack " << c.attack;
    }
}
