/*
 * Runs the game scene built from the shipped content and checks that its objects carry the
 * children, components, tags and names that are looked up by name or by position. The fixture
 * stops at the frame of creation, and each test then waits as long as it needs: 0.1 s for how
 * objects are built, 4.5 s for where camera, grids and armies stand after start-up. Templates for
 * fighters, shots, effects and background are also instantiated on their own and examined part by
 * part. Several checks depend on child order, above all on the marker being a cell's first child.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestWorld.h"
#include "army/ArmyManager.h"
#include "battle/FighterAnimation.h"
#include "battle/FighterBrain.h"
#include "battle/ProjectileMover.h"
#include "flow/GameController.h"
#include "levels/LevelGenerator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "presentation/EffectPlayer.h"
#include "ui/GameButtonManager.h"

namespace {

// The real game scene from the shipped content, from the frame it is built in.
class ContentSceneTest : public ::testing::Test {
  protected:
    void SetUp() override { world.reachCreation(); }
    Scene& scene() { return world.scene(); }
    void seconds(double s) { world.wait(s); }
    GameController& gm() { return world.gm(); }
    // A template built on its own, outside any grid.
    GameObject* build(const Template& t) { return scene().instantiate(t, {0, -40, 0}, 0); }

    // gtest makes a new fixture object for each test, so waits, built templates and fighters do
    // not carry over from one test to the next.
    TestWorld world;
};

TEST_F(ContentSceneTest, GridsHoldFifteenTriggerCellsWithTheirMarkerFirst) {
    seconds(0.1);
    for (GameObject* grid : {gm().parts().theGrid, gm().parts().enemyGrid}) {
        ASSERT_NE(grid, nullptr);
        // Taken by position, not by name, so the holder of the cells has to stay the grid's first
        // child.
        GameObject* cells = grid->child(0);
        ASSERT_NE(cells, nullptr);
        ASSERT_EQ(cells->childCount(), 15u);
        std::set<std::string> names;
        for (GameObject* cell : cells->children()) {
            names.insert(cell->name());
            EXPECT_EQ(cell->tag(), "cell");
            auto* box = cell->getComponent<BoxCollider2D>();
            ASSERT_NE(box, nullptr) << cell->name();
            EXPECT_TRUE(box->isTrigger);
            GameObject* marker = cell->child(0);
            ASSERT_NE(marker, nullptr);
            EXPECT_NE(marker->getComponent<SpriteRenderer>(), nullptr);
            // The marker is there from the start but switched off, so it takes up child 0 without
            // being shown.
            EXPECT_FALSE(marker->activeSelf());
            // The marker remains in place when a fighter moves in, so a taken cell has two
            // children: the marker and one occupant. Any other count means something stray was put
            // into the cell.
            EXPECT_TRUE(ArmyManager::isFree(*cell) || cell->childCount() == 2) << cell->name();
        }
        // A name is the row followed by the column, from "00" to "24", which makes 3 * 5 = 15.
        // With 15 cells per grid a duplicate name would leave another one missing, and the sets
        // would differ.
        std::set<std::string> expected;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c) expected.insert(std::to_string(r) + std::to_string(c));
        EXPECT_EQ(names, expected);
    }
    // The tag tells the two sides apart, so the player's grid must not have it as well.
    EXPECT_EQ(gm().parts().enemyGrid->tag(), "enemygrid");
    EXPECT_NE(gm().parts().theGrid->tag(), "enemygrid");
    EXPECT_NE(gm().parts().theGrid->getComponent<SpriteRenderer>(), nullptr);  // the grid's own sprite
}

TEST_F(ContentSceneTest, RowZeroOfEachGridFacesTheOtherArmy) {
    // Positions are read after the start-up movement, since the grids are brought into place
    // during it.
    seconds(4.5);
    auto y = [](GameObject* grid, const char* cell) {
        return ArmyManager::findCell(grid, cell)->transform().position().y;
    };
    GameObject* mine = gm().parts().theGrid;
    GameObject* theirs = gm().parts().enemyGrid;
    // The codes "02", "12" and "22" run through the middle column. From bottom to top the order is
    // mine 22, 12, 02, then theirs 02, 12, 22, so both front rows meet in the middle.
    EXPECT_GT(y(mine, "02"), y(mine, "12"));
    EXPECT_GT(y(mine, "12"), y(mine, "22"));
    EXPECT_LT(y(theirs, "02"), y(theirs, "12"));
    EXPECT_LT(y(theirs, "12"), y(theirs, "22"));
    EXPECT_LT(y(mine, "02"), y(theirs, "02"));
    // Columns run left to right on both sides.
    EXPECT_LT(ArmyManager::findCell(mine, "00")->transform().position().x,
              ArmyManager::findCell(mine, "04")->transform().position().x);
}

TEST_F(ContentSceneTest, StartUpBringsCameraAndGridsIntoViewAndTheFirstArmies) {
    seconds(4.5);
    Camera* cam = Camera::main(scene());
    ASSERT_NE(cam, nullptr);
    // orthographicSize is half the height of the view, so the edges lie that far above and below
    // the camera's centre.
    float top = cam->transform().position().y + cam->orthographicSize;
    float bottom = cam->transform().position().y - cam->orthographicSize;
    for (GameObject* grid : {gm().parts().theGrid, gm().parts().enemyGrid}) {
        // "00" and "24" are opposite corners, in the first and the last row. If both heights are
        // inside the view, the row between them is too.
        for (const char* code : {"00", "24"}) {
            float cy = ArmyManager::findCell(grid, code)->transform().position().y;
            EXPECT_LT(cy, top);
            EXPECT_GT(cy, bottom);
        }
    }
    ASSERT_NE(gm().managers().armyManager, nullptr);
    EXPECT_EQ(gm().managers().armyManager->playerFighters().size(), 2u);
    EXPECT_FALSE(gm().managers().armyManager->enemyFighters().empty());
    ASSERT_NE(gm().parts().levelText, nullptr);
    EXPECT_EQ(gm().parts().levelText->text(), "LEVEL 1");
    // The stage's statue and the two background pieces.
    int shown = 0;
    // The statues are in the list together and are switched by their active flag, so adding the
    // flags counts the ones on show.
    for (GameObject* s : gm().managers().levelGenerator->collaborators().statues) shown += s->activeSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(gm().managers().levelGenerator->backgrounds().size(), 2u);
}

TEST_F(ContentSceneTest, CameraCarriesTheFourProjectileBorders) {
    seconds(0.1);
    // The borders are looked up under the camera, so they travel with it, and their local
    // positions are distances from its centre.
    GameObject& cam = Camera::main(scene())->gameObject();
    GameObject* x1 = cam.find("destroypointx1");
    GameObject* x2 = cam.find("destroypointx2");
    GameObject* y1 = cam.find("destroypointy1");
    GameObject* y2 = cam.find("destroypointy2");
    ASSERT_TRUE(x1 && x2 && y1 && y2);
    float half = cam.getComponent<Camera>()->orthographicSize;
    // With a half height of 10 the side borders must lie more than 5 from the centre and the upper
    // and lower ones more than 10, so a shot leaves the view at top or bottom before it meets one.
    EXPECT_LT(x1->transform().localPosition().x, -half * 0.5f);
    EXPECT_GT(x2->transform().localPosition().x, half * 0.5f);
    EXPECT_LT(y1->transform().localPosition().y, -half);
    EXPECT_GT(y2->transform().localPosition().y, half);
}

TEST_F(ContentSceneTest, ControlsCarryTheNamesOfTheirFields) {
    seconds(0.1);
    GameButtonManager& b = *gm().managers().gameButtonManager;
    // Pairs the object a field points to with the name it must have, so a field wired to the wrong
    // control shows up as a wrong name.
    struct Named {
        GameObject* obj;
        const char* name;
    };
    // The first entry spells out Named so that the type of the list can be deduced; the others
    // follow it. Object names do not always repeat the field path: the ranged buttons start with
    // "fireButton" and the level text is "levelTxt".
    for (Named n : {Named{b.parts().startFightButton, "startFightButton"},
                    {b.parts().victoryPanel, "victoryPanel"},
                    {b.parts().failPanel, "failPanel"},
                    {b.buttonsOf(FamilyId::melee).gold, "meleeButtonGold"},
                    {b.buttonsOf(FamilyId::melee).ad, "meleeButtonAd"},
                    {b.buttonsOf(FamilyId::ranged).gold, "fireButtonGold"},
                    {b.buttonsOf(FamilyId::ranged).ad, "fireButtonAd"},
                    {b.parts().rocketButton, "rocketButton"},
                    {b.parts().victoryButtonProtector, "victoryButtonProtector"},
                    {b.parts().failButtonProtector, "failButtonProtector"},
                    {gm().parts().topBar, "topBar"},
                    {gm().parts().levelStartBar, "levelStartBar"},
                    {gm().managers().armyManager->cardArea().area, "cardArea"},
                    {&gm().parts().levelText->gameObject(), "levelTxt"},
                    {&gm().parts().loader->gameObject(), "loader"}}) {
        ASSERT_NE(n.obj, nullptr) << n.name;
        EXPECT_EQ(n.obj->name(), n.name);
    }
    // Both panels hold a button of this same name, so a search for it has to start at the panel
    // and not at the root.
    EXPECT_NE(b.parts().victoryPanel->findDeep("noThanksButton"), nullptr);
    EXPECT_NE(b.parts().failPanel->findDeep("noThanksButton"), nullptr);
    // Every catalogue record has its card in the card area.
    for (const auto* kind : {&gm().managers().armyManager->stock(FamilyId::melee).chars,
                             &gm().managers().armyManager->stock(FamilyId::ranged).chars})
        for (const CatalogueEntry& c : *kind) {
            ASSERT_NE(c.cardObject, nullptr) << c.id;
            // A card hangs three levels below the area: its parent, that one's parent, then the
            // area itself. Adding or removing a layer in between breaks this lookup.
            EXPECT_EQ(c.cardObject->parent()->parent()->parent(),
                      gm().managers().armyManager->cardArea().area);
        }
}

TEST_F(ContentSceneTest, FighterTemplatesCarryWhatTheFightNeeds) {
    seconds(0.1);
    ArmyManager& army = *gm().managers().armyManager;
    std::vector<const CatalogueEntry*> records;
    for (const CatalogueEntry& c : army.stock(FamilyId::melee).chars) records.push_back(&c);
    for (const CatalogueEntry& c : army.stock(FamilyId::ranged).chars) records.push_back(&c);
    // The rocket shares the checks on body, collider, brain and moving parts, and leaves the loop
    // before those on badge and barrels.
    records.push_back(&army.rocketRecord());
    for (const CatalogueEntry* rec : records) {
        ASSERT_NE(rec->gameTemplate, nullptr);
        GameObject* f = build(*rec->gameTemplate);
        SCOPED_TRACE(f->name());
        EXPECT_EQ(f->tag(), "character");
        auto* body = f->getComponent<Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        // Fighters are dynamic bodies with trigger colliders, while the shots tested further down
        // are kinematic.
        EXPECT_EQ(body->bodyType(), BodyType::Dynamic);
        auto* collider = f->getComponent<CircleCollider2D>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger);
        auto* ai = f->getComponent<FighterBrain>();
        ASSERT_NE(ai, nullptr);
        auto* anim = f->getComponent<FighterAnimation>();
        ASSERT_NE(anim, nullptr);
        ASSERT_EQ(anim->moves().parts.size(), 3u);
        // Each part is checked for null before the first one is dereferenced below.
        for (GameObject* part : anim->moves().parts) ASSERT_NE(part, nullptr);
        // The first moving part must rest at its parent's origin in x and y. Its z is left open.
        Vec3 origin = anim->moves().parts[0]->transform().localPosition();
        EXPECT_EQ(origin.x, 0);
        EXPECT_EQ(origin.y, 0);
        if (rec->isRocket) continue;
        // The lookup is tested before getComponent is called on it, so a fighter without a "level"
        // child gives a null badge and a readable failure instead of a crash.
        auto* badge = f->findDeep("level") ? f->findDeep("level")->getComponent<TextMesh>() : nullptr;
        ASSERT_NE(badge, nullptr);
        // The badge counts from 1 while positions count from 0: ranged id 1003 is position 3 and
        // shows "4".
        EXPECT_EQ(badge->text, std::to_string(positionOf(rec->id, familyOf(rec->family)) + 1));
        EXPECT_TRUE(badge->upright);
        if (rec->family == FamilyId::melee) {
            EXPECT_EQ(anim->moves().attack, 5);  // the lunge is what strikes
            EXPECT_EQ(ai->barrelsInUse(), 0);
            continue;
        }
        EXPECT_EQ(ai->barrelsInUse(), rec->barrelCount);
        // The four slots are read whatever the record says, so the loop can also prove that a slot
        // beyond the count in use is empty. A fighter with 2 barrels must give null for barrels 2
        // and 3.
        GameObject* barrels[] = {ai->barrel(0), ai->barrel(1), ai->barrel(2), ai->barrel(3)};
        GameObject* points[] = {ai->firePoint(0), ai->firePoint(1), ai->firePoint(2), ai->firePoint(3)};
        for (int k = 0; k < 4; ++k) {
            if (k >= ai->barrelsInUse()) {
                EXPECT_EQ(barrels[k], nullptr);
                continue;
            }
            ASSERT_TRUE(barrels[k] && points[k]);
            // Shots leave along the fighter's facing, from the muzzle.
            Vec3 from = barrels[k]->transform().position(), to = points[k]->transform().position();
            // A fighter built without rotation faces along +x, so the muzzle must lie to the right
            // of its barrel by more than 0.1 and at the same height. A slanted pair would send
            // shots off the line of aim.
            EXPECT_GT(to.x - from.x, 0.1f);
            EXPECT_NEAR(to.y, from.y, 1e-4f);
        }
        // Melee fighters and the rocket have left the loop by now, so a bullet template is
        // demanded of ranged records alone.
        ASSERT_NE(rec->bulletTemplate, nullptr);
    }
}

TEST_F(ContentSceneTest, ProjectileAndEffectsAreMadeToPlayAndGo) {
    seconds(0.1);
    ArmyManager& army = *gm().managers().armyManager;
    GameObject* shot = build(*army.stock(FamilyId::ranged).chars.front().bulletTemplate);
    // The tag has to contain "bullet" and need not equal it, so variants of the tag pass.
    EXPECT_NE(shot->tag().find("bullet"), std::string::npos);
    ASSERT_NE(shot->getComponent<Rigidbody2D>(), nullptr);
    EXPECT_EQ(shot->getComponent<Rigidbody2D>()->bodyType(), BodyType::Kinematic);
    ASSERT_NE(shot->getComponent<CircleCollider2D>(), nullptr);
    EXPECT_TRUE(shot->getComponent<CircleCollider2D>()->isTrigger);
    EXPECT_NE(shot->getComponent<ProjectileMover>(), nullptr);

    // Held as Refs because the effects destroy themselves: a Ref to a destroyed object tests
    // false, whereas a raw pointer could not be asked.
    std::vector<Ref<GameObject>> effects;
    for (const Template* t :
         {army.templates().hitEffect, army.templates().destroyEffect, army.templates().destroyEffectRocket,
          army.templates().upgradeEffect, gm().parts().goldBurst}) {
        ASSERT_NE(t, nullptr);
        GameObject* e = build(*t);
        EXPECT_NE(e->getComponent<EffectPlayer>(), nullptr) << t->name;
        effects.push_back(e);
    }
    // Has to outlast the longest of the five effects, since one still playing is reported as
    // having stayed. An effect made longer than 1.5 s needs a longer wait here.
    seconds(1.5);
    for (const Ref<GameObject>& e : effects) EXPECT_FALSE(e) << "an effect stayed";
}

TEST_F(ContentSceneTest, BackgroundPieceMarksItsTopAndColoursOnItsOwn) {
    seconds(0.1);
    const Template& piece = *gm().managers().levelGenerator->collaborators().freeArea;
    // Asserted first because at, used below, throws when the key is missing.
    ASSERT_TRUE(piece.markers.contains("top"));
    GameObject* a = build(piece);
    GameObject* b = build(piece);
    ASSERT_NE(a->find("top"), nullptr);
    // The axes are swapped on purpose in this comparison: the marker's y in the template turns up
    // as the child's local x in the built piece, so code that stacks pieces has to read x.
    EXPECT_FLOAT_EQ(a->find("top")->transform().localPosition().x, piece.markers.at("top").y);
    auto* ra = a->getComponent<SpriteRenderer>();
    auto* rb = b->getComponent<SpriteRenderer>();
    ASSERT_TRUE(ra && rb && ra->material && rb->material);
    // Two pieces from one template must not share a material, or recolouring one would recolour
    // the other as well.
    EXPECT_NE(ra->material, rb->material);
    EXPECT_EQ(ra->material->kind(), Material::Kind::VerticalGradient);
}

}  // namespace
