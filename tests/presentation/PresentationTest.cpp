// The fighters' presentation on the real content: what it shows, and that it changes nothing the fight
// reads (where shots leave from, the game's random sequence, the camera).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameFixture.h"
#include "battle/RocketManager.h"
#include "economy/GoldManager.h"
#include "platform/engine/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "presentation/BackgroundTheme.h"
#include "presentation/CameraPunch.h"
#include "presentation/FighterLook.h"
#include "presentation/GoldTicker.h"
#include "presentation/LifeBar.h"
#include "presentation/ThemeDecor.h"
#include "ui/GameButtonManager.h"

namespace {

class PresentationTest : public GameFixture {
  protected:
    Camera& camera() { return *Camera::main(scene()); }
    GameObject* mine(const std::string& cell) {
        GameObject* c = ArmyManager::findCell(gm().parts().theGrid, cell);
        return c ? c->child(1) : nullptr;
    }
    // A script pointer position over a world point: pixels from the top-left.
    std::string at(Vec3 world) {
        Vec3 s = camera().worldToScreen(world);
        return std::to_string(static_cast<int>(s.x)) + " " +
               std::to_string(static_cast<int>(engine().screenHeight() - s.y));
    }
    std::string at(const std::string& cell) {
        return at(ArmyManager::findCell(gm().parts().theGrid, cell)->transform().position());
    }
    // The world labels showing a text right now.
    int labels(const std::string& text) {
        int n = 0;
        for (auto& o : scene().objects())
            if (auto* t = o->getComponent<TextMesh>(); t && !o->markedForDestroy() && t->text == text) ++n;
        return n;
    }
    TextMesh* label(const std::string& text) {
        for (auto& o : scene().objects())
            if (auto* t = o->getComponent<TextMesh>(); t && !o->markedForDestroy() && t->text == text)
                return t;
        return nullptr;
    }
    static SpriteRenderer* sprite(GameObject* root, const std::string& path) {
        GameObject* o = root->find(path);
        return o ? o->getComponent<SpriteRenderer>() : nullptr;
    }
};

}  // namespace

// However a ranged fighter is animated when the fight starts (still popping in, breathing), its shots leave
// from the fire points of its template: the rig that carries them is at its own scale in a fight.
TEST_F(PresentationTest, ShotsLeaveFromTheSameFirePointsHoweverTheFighterIsAnimated) {
    reachLevel();
    for (int p : {0, 4, 12, 17}) {
        SCOPED_TRACE(p);
        GameObject* settled = army().generateFire(p, true, "20");
        wait(1.0);
        GameObject* fresh = army().generateFire(p, true, "24");
        frames(1);  // popping in
        ASSERT_NE(fresh->find("rig")->transform().localScale().x, 1.0f);
        gm().setFightRunning(true);
        frames(1);
        for (GameObject* f : {settled, fresh}) EXPECT_EQ(f->find("rig")->transform().localScale().x, 1.0f);
        FighterBrain* a = settled->getComponent<FighterBrain>();
        FighterBrain* b = fresh->getComponent<FighterBrain>();
        for (int k = 0; k < a->barrelsInUse(); ++k) {
            Vec3 pa = settled->transform().inverseTransformPoint(a->firePoint(k)->transform().position());
            Vec3 pb = fresh->transform().inverseTransformPoint(b->firePoint(k)->transform().position());
            EXPECT_NEAR(pa.x, pb.x, 1e-4) << "barrel " << k;
            EXPECT_NEAR(pa.y, pb.y, 1e-4) << "barrel " << k;
            EXPECT_GT(pa.x, 0.5f) << "barrel " << k;
        }
        gm().setFightRunning(false);
        army().destroyChar(settled);
        army().destroyChar(fresh);
        frames(1);
    }
}

// Particles, smoke and sparks take their randomness elsewhere: the game's own sequence, which decides the
// fight, is where it was.
TEST_F(PresentationTest, EffectsDrawNothingFromTheGamesRandomSequence) {
    reachLevel();
    Random before = engine().random();
    for (const Template* t : {army().templates().hitEffect, army().templates().destroyEffect,
                              army().templates().destroyEffectRocket, army().templates().upgradeEffect,
                              army().stock(FamilyId::ranged).chars[0].bulletTemplate})
        scene().instantiate(*t, {0, 0, 0}, 0);
    frames(90);
    EXPECT_EQ(engine().random().value(), before.value());
}

TEST_F(PresentationTest, ABlowShowsItsFigureAndTheLifeBarFromTheFirstHit) {
    reachLevel();
    GameObject* f = mine("11");
    ASSERT_NE(f, nullptr);
    FighterBrain* ai = f->getComponent<FighterBrain>();
    LifeBar* bar = f->getComponent<LifeBar>();
    frames(1);
    EXPECT_FALSE(bar->bar()->activeSelf()) << "no bar at full life";
    int32_t full = ai->record()->life;
    ai->setLife(full - 30);
    frames(1);
    EXPECT_TRUE(bar->bar()->activeSelf());
    EXPECT_NEAR(bar->fill()->size.x, bar->width() * static_cast<float>(full - 30) / static_cast<float>(full),
                1e-4);
    EXPECT_EQ(labels("30"), 1);
    // Blows close together show as one figure: their sum.
    ai->setLife(ai->life() - 5);
    frames(1);
    ai->setLife(ai->life() - 6);
    wait(0.3);
    EXPECT_EQ(labels("11"), 1);
    EXPECT_EQ(labels("5"), 0);
    wait(1.5);
    EXPECT_EQ(labels("11"), 0) << "a figure fades and goes";
}

// The fall of a fighter: a bigger figure (formatted like gold) and a punch of the picture only.
TEST_F(PresentationTest, AFellingBlowShowsABigFigureAndPunchesOnlyThePicture) {
    reachLevel();
    GameObject* f = army().enemyFighters().front().get();
    FighterBrain* ai = f->getComponent<FighterBrain>();
    gm().setFightRunning(true);
    Vec3 camBefore = camera().transform().position();
    CatalogueEntry blow = *ai->record();
    blow.family = FamilyId::melee;
    blow.attack = 12500;
    ai->getHit(blow);
    frames(2);  // removed at the end of the first; the picture kicks in the next
    TextMesh* figure = label("12.5k");
    ASSERT_NE(figure, nullptr);
    EXPECT_GT(figure->height, 0.3f);
    Vec2 kick = camera().viewOffset;
    EXPECT_GT(std::hypot(kick.x, kick.y), 0);
    EXPECT_LE(std::hypot(kick.x, kick.y), CameraPunch::reach + 1e-4f);
    EXPECT_GT(camera().viewZoom, 1);
    EXPECT_EQ(camera().transform().position().x, camBefore.x);
    wait(CameraPunch::duration + 0.05);
    EXPECT_EQ(camera().viewOffset.x, 0);
    EXPECT_EQ(camera().viewOffset.y, 0);
    EXPECT_EQ(camera().viewZoom, 1);
}

// Picked up, a fighter is drawn over every other; let go over a fighter it can't merge with, it shakes red.
TEST_F(PresentationTest, AHeldFighterIsDrawnOnTopAndARefusedDropShakes) {
    launch();
    script(
        "pref set myarmy str {\"Items\":[{\"charId\":0,\"coord\":\"11\",\"isMelee\":true,\"scaleFact\":0},"
        "{\"charId\":1,\"coord\":\"12\",\"isMelee\":true,\"scaleFact\":0}]}");
    reachLevel();
    GameObject* held = mine("11");
    SpriteRenderer* body = sprite(held, "rig/look/p0");
    ASSERT_NE(body, nullptr);
    std::string layer = body->sortingLayer;
    Color own = body->color;
    script("down " + at("11") + "\nmove " +
           at(ArmyManager::findCell(gm().parts().theGrid, "11")->transform().position() + Vec3{0.8f, 0, 0}) +
           "\nmove " + at("12") + "\nframes 3");
    EXPECT_EQ(body->sortingLayer, FighterLook::heldLayer);
    EXPECT_GT(held->find("rig")->transform().localScale().x, 1.1f) << "lifted";
    script("up\nframes 3");
    EXPECT_EQ(body->sortingLayer, layer);
    EXPECT_NE(body->color, own) << "tinted red";
    EXPECT_NE(held->find("rig/look")->transform().localPosition().y, 0) << "shaking";
    wait(1.0);
    EXPECT_EQ(body->color, own);
    EXPECT_EQ(held->find("rig/look")->transform().localPosition().y, 0);
    EXPECT_EQ(held->parent(), ArmyManager::findCell(gm().parts().theGrid, "11")) << "back in its cell";
}

TEST_F(PresentationTest, AMergeNamesTheLevelItReached) {
    reachLevel();
    script("drag 11 13\nframes 2");
    EXPECT_EQ(labels("LEVEL 2!"), 1);
}

// Every colour theme dresses its stage with a set of its own; the other sets are not there.
TEST_F(PresentationTest, EachColourThemeShowsItsOwnDecorations) {
    reachLevel();
    auto& decor = *scene().find("decorations")->getComponent<ThemeDecor>();
    int themes = static_cast<int>(gm().managers().backgroundTheme->themes().size());
    for (int t = 0; t < themes; ++t) {
        prepareLevel(1 + 5 * t);
        frames(1);
        ASSERT_EQ(gm().managers().backgroundTheme->levelColorIndex(), t);
        int shown = 0;
        for (const ThemeDecor::Entry& e : decor.entries()) {
            bool mineToShow = std::find(e.themes.begin(), e.themes.end(), t) != e.themes.end();
            EXPECT_EQ(static_cast<bool>(e.made), mineToShow);
            shown += mineToShow;
        }
        EXPECT_GE(shown, 6) << "theme " << t;
    }
}

TEST(GoldTickerTest, ReadsBackWhatTheNumberFormatterWrites) {
    for (int32_t v : {0, 7, 999, 1000, 1250, 9999, 12345, 999999, 1000000, 13000000, 2147483647}) {
        SCOPED_TRACE(v);
        auto back = GoldTicker::valueOf(GameController::numberFormatter(v));
        ASSERT_TRUE(back);
        // One truncated decimal: within a tenth of the unit below the value.
        int64_t unit = v >= 1000000 ? 100000 : v >= 1000 ? 100 : 1;
        EXPECT_LE(*back, v);
        EXPECT_GT(*back + unit, v);
    }
    for (const char* other : {"", "k", "1.2", "-5", "1.23k", "12a", "LEVEL 2", "1..2k"})
        EXPECT_FALSE(GoldTicker::valueOf(other)) << other;
}

// The counter runs through the figures in between; the text holds the new figure at once.
TEST_F(PresentationTest, TheGoldCounterTicksToItsNewValue) {
    reachLevel();
    const Text* gold = gm().managers().goldManager->counter();
    ASSERT_NE(gold, nullptr);
    gm().managers().goldManager->increaseGold(950);
    EXPECT_EQ(gold->text(), "1.0k");
    frames(3);
    ASSERT_TRUE(gold->shown);
    auto drawn = GoldTicker::valueOf(*gold->shown);
    ASSERT_TRUE(drawn);
    EXPECT_GT(*drawn, 50);
    EXPECT_LT(*drawn, 1000);
    wait(0.6);
    EXPECT_FALSE(gold->shown) << "settled on the figure itself";
    EXPECT_EQ(gold->text(), "1.0k");
}

TEST_F(PresentationTest, TheRocketButtonIsGreyWithAnEmptyStock) {
    reachLevel();
    GameObject* button = gm().managers().gameButtonManager->parts().rocketButton;
    auto* face = button->getComponent<Image>();
    gm().managers().rocketManager->increaseRocket(1 - gm().managers().rocketManager->stock());
    frames(1);
    Color full = face->material ? face->material->color("_Color") : face->color;
    gm().managers().rocketManager->increaseRocket(0 - gm().managers().rocketManager->stock());
    frames(1);
    Color empty = face->material ? face->material->color("_Color") : face->color;
    EXPECT_NEAR(empty.r, empty.g, 1e-4) << "grey";
    EXPECT_NEAR(empty.g, empty.b, 1e-4) << "grey";
    EXPECT_GT(full.r, full.b + 0.3f) << "red with rockets";
    gm().managers().rocketManager->increaseRocket(2 - gm().managers().rocketManager->stock());
    frames(1);
    EXPECT_EQ(face->material ? face->material->color("_Color") : face->color, full);
}

// A defeat has no celebration: no rays, its own colours, a hint of what to do.
TEST_F(PresentationTest, TheDefeatPanelReadsAsADefeat) {
    reachLevel();
    GameObject* fail = gm().managers().gameButtonManager->parts().failPanel;
    GameObject* win = gm().managers().gameButtonManager->parts().victoryPanel;
    EXPECT_EQ(fail->find("card/rays"), nullptr);
    EXPECT_NE(win->find("card/rays"), nullptr);
    ASSERT_NE(fail->find("card/hint"), nullptr);
    EXPECT_FALSE(fail->find("card/hint")->getComponent<Text>()->text().empty());
    auto colour = [](GameObject* panel, const char* path) {
        return panel->find(path)->getComponent<Image>()->color;
    };
    EXPECT_NE(colour(fail, "card/noThanksButton"), colour(win, "card/noThanksButton"));
    EXPECT_NE(colour(fail, "card"), colour(win, "card"));
}

// A new level's card: its figures against the level below, written like gold; the exact ones stay on the
// plates.
TEST_F(PresentationTest, TheCardShowsTheGainOverTheLevelBelow) {
    launch();
    script(
        "pref set myarmy str {\"Items\":[{\"charId\":16,\"coord\":\"11\",\"isMelee\":true,\"scaleFact\":0},"
        "{\"charId\":16,\"coord\":\"13\",\"isMelee\":true,\"scaleFact\":0}]}");
    reachLevel();
    script("drag 11 13\nwait 0.6");
    ASSERT_TRUE(army().cardArea().area->activeSelf());
    GameObject* card = army().stock(FamilyId::melee).chars[17].cardObject;
    ASSERT_TRUE(card->activeSelf());
    EXPECT_EQ(card->find("attackChange")->getComponent<Text>()->text(), "660.0k \u2192 1.3M");
    EXPECT_EQ(army().cardArea().attackText->text(), "1300000");
    EXPECT_NE(card->find("frame/portrait"), nullptr);
    EXPECT_EQ(army().stock(FamilyId::melee).chars[16].cardObject->find("frame/portrait"), nullptr)
        << "a card never shown is not drawn";
}
