#pragma once
#include <string>

#include "content/ContentModel.h"

class GameObject;
class Scene;

// Builds the object tree of a fighter from its level's look. A fighter faces along its local +x axis (the
// army manager turns allies to 90 degrees and enemies to -90). Its root carries the tag "character", a
// dynamic body with a trigger circle, the fighter behaviour, the animation with its parts (0: the body rig
// at the origin, 1 and 2: the weapons), the team paint and, below, a level badge that stays upright.
class FighterBuilder {
  public:
    FighterBuilder(const UnitCatalogueData& units) : units_(units) {}

    GameObject* melee(Scene& scene, const UnitLevel& level) const;
    GameObject* ranged(Scene& scene, const UnitLevel& level) const;
    GameObject* rocket(Scene& scene, const UnitLevel& level) const;

    static constexpr const char* layer = "Default";
    static constexpr const char* badgeLayer = "Badge";
    static constexpr float bodyRadius = 0.36f;  // world units at scale 1

  private:
    GameObject* root(Scene& scene, const UnitLevel& level, const std::string& name,
                     float colliderRadius) const;
    void teamBase(Scene& scene, GameObject* fighter, float radius) const;
    void badge(Scene& scene, GameObject* fighter, int levelNumber) const;
    GameObject* weapon(Scene& scene, GameObject* rig, const std::string& kind, const UnitLevel& level,
                       float side) const;
    void meleeGear(Scene& scene, GameObject* rig, const UnitLevel& level) const;
    void rangedGear(Scene& scene, GameObject* rig, const UnitLevel& level) const;

    const UnitCatalogueData& units_;
};
