// The fighters' presentation on the real content: what it shows, and that it changes nothing the fight
// reads (where shots leave from, the game's random sequence, the camera).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameFixture.h"
#include "battle/CameraPunch.h"
#include "battle/FighterLook.h"
#include "battle/LifeBar.h"
#include "platform/engine/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "ui/ColorManager.h"
#include "ui/ThemeDecor.h"

namespace {

class PresentationTest : public GameFixture {
  protected:
    Camera& camera() { return *Camera::main(scene()); }
    GameObject* mine(const std::string& cell) {
        GameObject* c = CharacterManager::findCell(gm().theGrid, cell);
        return c ? c->child(1) : nullptr;
    }
    // A script pointer position over a world point: pixels from the top-left.
    std::string at(Vec3 world) {
        Vec3 s = camera().worldToScreen(world);
        return std::to_string(static_cast<int>(s.x)) + " " +
               std::to_string(static_cast<int>(engine().screenHeight() - s.y));
    }
    std::string at(const std::string& cell) {
        return at(CharacterManager::findCell(gm().theGrid, cell)->transform().position());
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
        gm().fightStarted = true;
        frames(1);
        for (GameObject* f : {settled, fresh}) EXPECT_EQ(f->find("rig")->transform().localScale().x, 1.0f);
        CharAI* a = settled->getComponent<CharAI>();
        CharAI* b = fresh->getComponent<CharAI>();
        GameObject* pointsA[] = {a->firePoint, a->firePoint2, a->firePoint3, a->firePoint4};
        GameObject* pointsB[] = {b->firePoint, b->firePoint2, b->firePoint3, b->firePoint4};
        for (int k = 0; k < a->namluCount; ++k) {
            Vec3 pa = settled->transform().inverseTransformPoint(pointsA[k]->transform().position());
            Vec3 pb = fresh->transform().inverseTransformPoint(pointsB[k]->transform().position());
            EXPECT_NEAR(pa.x, pb.x, 1e-4) << "barrel " << k;
            EXPECT_NEAR(pa.y, pb.y, 1e-4) << "barrel " << k;
            EXPECT_GT(pa.x, 0.5f) << "barrel " << k;
        }
        gm().fightStarted = false;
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
    for (const Template* t : {army().hitEffect, army().destroyEffect, army().destroyEffectRocket,
                              army().upgradeEffect, army().fireChars[0].bulletTemplate})
        scene().instantiate(*t, {0, 0, 0}, 0);
    frames(90);
    EXPECT_EQ(engine().random().value(), before.value());
}

TEST_F(PresentationTest, ABlowShowsItsFigureAndTheLifeBarFromTheFirstHit) {
    reachLevel();
    GameObject* f = mine("11");
    ASSERT_NE(f, nullptr);
    CharAI* ai = f->getComponent<CharAI>();
    LifeBar* bar = f->getComponent<LifeBar>();
    frames(1);
    EXPECT_FALSE(bar->bar->activeSelf()) << "no bar at full life";
    int32_t full = ai->me->life;
    ai->currentLife = full - 30;
    frames(1);
    EXPECT_TRUE(bar->bar->activeSelf());
    EXPECT_NEAR(bar->fill->size.x, bar->width * static_cast<float>(full - 30) / static_cast<float>(full),
                1e-4);
    EXPECT_EQ(labels("30"), 1);
    // Blows close together show as one figure: their sum.
    ai->currentLife -= 5;
    frames(1);
    ai->currentLife -= 6;
    wait(0.3);
    EXPECT_EQ(labels("11"), 1);
    EXPECT_EQ(labels("5"), 0);
    wait(1.5);
    EXPECT_EQ(labels("11"), 0) << "a figure fades and goes";
}

// The fall of a fighter: a bigger figure (formatted like gold) and a punch of the picture only.
TEST_F(PresentationTest, AFellingBlowShowsABigFigureAndPunchesOnlyThePicture) {
    reachLevel();
    GameObject* f = army().enemyArmy.front().get();
    CharAI* ai = f->getComponent<CharAI>();
    gm().fightStarted = true;
    Vec3 camBefore = camera().transform().position();
    Character blow = *ai->me;
    blow.isMelee = true;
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
           at(CharacterManager::findCell(gm().theGrid, "11")->transform().position() + Vec3{0.8f, 0, 0}) +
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
    EXPECT_EQ(held->parent(), CharacterManager::findCell(gm().theGrid, "11")) << "back in its cell";
}

TEST_F(PresentationTest, AMergeNamesTheLevelItReached) {
    reachLevel();
    script("drag 11 13\nframes 2");
    EXPECT_EQ(labels("LEVEL 2!"), 1);
}

// Every colour theme dresses its stage with a set of its own; the other sets are hidden.
TEST_F(PresentationTest, EachColourThemeShowsItsOwnDecorations) {
    reachLevel();
    auto& decor = *scene().find("decorations")->getComponent<ThemeDecor>();
    int themes = static_cast<int>(gm().colorManager->templates.size());
    for (int t = 0; t < themes; ++t) {
        prepareLevel(1 + 5 * t);
        frames(1);
        ASSERT_EQ(gm().colorManager->levelColorIndex(), t);
        int shown = 0;
        for (const ThemeDecor::Entry& e : decor.entries) {
            bool mineToShow = std::find(e.themes.begin(), e.themes.end(), t) != e.themes.end();
            EXPECT_EQ(e.decoration->activeSelf(), mineToShow) << e.decoration->name();
            shown += mineToShow;
        }
        EXPECT_GE(shown, 6) << "theme " << t;
    }
}
