#pragma once
#include <cstdint>

#include "army/FighterFamily.h"

class GameObject;
struct Template;

// One kind and level of fighter, an entry of a family's catalogue (or the rocket). Loaded from the
// unit catalogue at start-up, shared by reference and never changed while the game runs.
// Ids: a record's id is its family's id base + its catalogue position (army/FighterFamily.h).
struct CatalogueEntry {
    int32_t id = 0;
    int32_t attack = 0;  // one strike; for a ranged kind one volley, shared by its projectiles
    int32_t life = 0;    // hit points at creation
    int32_t barrelCount =
        0;  // barrels of a ranged kind: one projectile deals attack / barrelCount (0 counts as 1)
    const Template* gameTemplate = nullptr;
    GameObject* cardObject = nullptr;  // this kind's card inside the card area; may be absent
    FamilyId family = FamilyId::melee;
    bool isRocket = false;
    float standDistance = 1;  // distance to the target at which the fighter stops and attacks
    const Template* bulletTemplate = nullptr;
    float bulletScale = 1;
    float bulletSpeed = 8;
    float timeBtwBullets = 1;  // seconds between volleys; 0 counts as 1
};
