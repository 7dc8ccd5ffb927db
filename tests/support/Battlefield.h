#pragma once
#include <deque>
#include <string>

#include "TestWorld.h"
#include "army/CatalogueEntry.h"
#include "platform/engine/Vec2.h"

struct Template;

// How a fighter placed by hand shoots and idles, beyond the figures of its record.
struct PlacedLook {
    // Barrels that fire; 0: as many as the record has (none for a record of none). The fighter is made
    // from the first ranged level whose template has at least that many.
    int barrels = 0;
    float triggFreq = 0;      // seconds between idle cycles; 0: the template's
    bool zeroBarrel = false;  // fire points at their barrels' base: projectiles with no direction
};

// The arena of the real game scene with both armies removed, to fight in with fighters placed by hand at
// world points (the camera looks at the origin). Records made here keep their figures for the world's life
// and use the real templates of the catalogue's levels.
class Battlefield : public TestWorld {
  public:
    explicit Battlefield(const TestWorldOptions& options = {});

    // A melee record: the first level's fighter with these figures.
    CatalogueEntry& melee(int attack, int life, float standDistance = 1, PlacedLook look = {});
    // A ranged record that stands 6 units off and fires projectiles of scale 0.3 at 8 units a second.
    CatalogueEntry& ranged(int attack, int life, int barrelCount, float timeBtwBullets = 1,
                           PlacedLook look = {});
    // Places a fighter as the army manager does, at a world point instead of a cell, and lists it.
    GameObject* spawn(const CatalogueEntry& record, bool enemy, Vec2 at);

    // The flag alone: no buttons hidden, no camera moved.
    void startFight();
    int projectiles();
    int objectsNamed(const std::string& name);
    GameObject& camera();
    // Half the size of the box around the camera beyond which projectiles are removed.
    Vec2 borders();
    const Template& bulletTemplate();
    const Template& hitEffect();

  private:
    struct Record {
        CatalogueEntry character;
        PlacedLook look;
    };
    const PlacedLook* lookOf(const CatalogueEntry& record) const;

    std::deque<Record> records_;
};
