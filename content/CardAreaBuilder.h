#pragma once
#include "content/ContentModel.h"
#include "content/UiLook.h"

class GameObject;
class Scene;
struct GameContext;
struct UiRefs;

// The card area that presents a newly reached level: one card per catalogue level, each with the fighter
// as the arena draws it and its figures against the level below ("6.6k → 13k", written like gold), over the
// two plates whose texts the army manager fills with the exact figures, and the close button.
class CardAreaBuilder {
  public:
    CardAreaBuilder(Scene& scene, const UiLook& look, const UnitCatalogueData& units, const GameContext& game)
        : scene_(scene), look_(look), units_(units), game_(game) {}
    // card: the modal card to fill (its parent is the area); sets the area, its cards and texts in refs.
    void build(UiRefs& refs, GameObject* card);

  private:
    GameObject* levelCard(GameObject* parent, const std::vector<UnitLevel>& kind, size_t position,
                          const FighterFamily& family, float statsY);
    void plates(UiRefs& refs, GameObject* card, float statsY);

    Scene& scene_;
    const UiLook& look_;
    const UnitCatalogueData& units_;
    const GameContext& game_;
};
