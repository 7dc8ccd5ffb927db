#pragma once
#include <string>

#include "content/ContentModel.h"
#include "content/Sketch.h"

class GameObject;
class Scene;
class TeamPaint;

// Builds the object tree of a fighter from its level's look. A fighter faces along its local +x axis (the
// army manager turns allies to 90 degrees and enemies to -90). Its root carries the tag "character", a
// dynamic body with a trigger circle, the fighter behaviour, the animation with its parts (0: the rig at the
// origin, 1 and 2: the weapons or gun groups), the team paint and the presentation (FighterLook, LifeBar,
// HitReaction). Below the root:
//   base  the side's disc and the shadows, in world units;
//   rig   the animated rig: "look", the drawn body grown to the level's drawn size, and for a ranged fighter
//         the gun groups with their barrels and fire points, laid out as the catalogue's size has them;
//   hud   the level badge and the life bar, upright, in world units, drawn above every fighter.
class FighterBuilder {
  public:
    explicit FighterBuilder(const UnitCatalogueData& units) : units_(units) {}

    // A fighter of the level's family, drawn as that family's fighters are (FamilyArt picks melee or ranged).
    GameObject* fighter(Scene& scene, const UnitLevel& level) const;
    GameObject* melee(Scene& scene, const UnitLevel& level) const;
    GameObject* ranged(Scene& scene, const UnitLevel& level) const;
    GameObject* rocket(Scene& scene, const UnitLevel& level) const;

    // The drawn body's radius in world units of the level at position p of a kind of count levels: it grows
    // steadily with the level and keeps every fighter, gear included, inside its cell.
    static float drawnRadius(int position, int count);
    // The level's sketch, with the barrels for a drawing outside the arena (a card): what the player sees.
    Sketch sketchOf(const UnitLevel& level) const;
    // A ranged level's sketch with its barrels, as sized in the arena.
    Sketch rangedSketch(const UnitLevel& level) const;

    static constexpr const char* layer = "Default";
    static constexpr float colliderRadius = 0.42f;  // world units at the fighter's scale 1
    static constexpr Vec2 badgeAt{-0.52f, -0.46f};  // world units from the fighter
    static constexpr Vec2 barAt{0, 0.62f};

  private:
    GameObject* root(Scene& scene, const UnitLevel& level, const std::string& name, float collider) const;
    void base(Scene& scene, GameObject* fighter, float radius, float unscale) const;
    void hud(Scene& scene, GameObject* fighter, int levelNumber, float unscale) const;
    void draw(Scene& scene, const Sketch& sketch, GameObject* body, GameObject* weaponR, GameObject* weaponL,
              TeamPaint& paint) const;
    int positionOf(const UnitLevel& level) const;

    const UnitCatalogueData& units_;
};
