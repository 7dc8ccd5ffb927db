#pragma once
#include <array>
#include <deque>

#include "content/ContentModel.h"
#include "content/FighterBuilder.h"
#include "platform/engine/Template.h"

// Every object template of the game scene: a fighter per catalogue level, the rocket, the projectile, the
// effects (each removes itself when played), the coin and the background piece. Built once with the content
// and kept as long as it; game code holds `const Template*` into it. Not copyable or movable: the templates'
// builders refer back to it.
class TemplateLibrary {
  public:
    TemplateLibrary(const UnitCatalogueData& units, const ArenaLook& arena);
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    // A family's fighter at a catalogue position, named by the family's template stem and the level.
    const Template& fighter(FamilyId family, size_t position) const {
        return familyTemplates_[indexOf(family)].at(position);
    }
    const Template& rocket() const { return rocket_; }
    const Template& bullet() const { return bullet_; }
    const Template& hitEffect() const { return hit_; }
    const Template& destroyEffect() const { return destroy_; }
    const Template& destroyEffectRocket() const { return blast_; }
    const Template& upgradeEffect() const { return upgrade_; }
    const Template& coin() const { return coin_; }
    const Template& coinBurst() const { return coinBurst_; }
    // A background piece, before its quarter turn: its length runs along local x, and its child "top" sits at
    // the end of that length (also given as markers["top"], turned as the piece will be placed).
    const Template& freearea() const { return freearea_; }

    static constexpr const char* effectLayer = "Effects";
    static constexpr const char* bulletLayer = "Bullets";
    static constexpr const char* backgroundLayer = "Background";

  private:
    void makeBullet(const UnitCatalogueData& units);
    void makeEffects();
    void makeFreearea(Vec2 pieceSize);

    FighterBuilder fighters_;
    std::array<std::deque<Template>, familyCount> familyTemplates_;
    Template rocket_, bullet_, hit_, destroy_, blast_, upgrade_, coin_, coinBurst_, freearea_;
};
