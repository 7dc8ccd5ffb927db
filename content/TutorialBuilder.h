#pragma once
#include <string>
#include <vector>

#include "content/UiLook.h"
#include "platform/engine/Vec2.h"

class GameObject;
class Scene;
struct UiRefs;

// The three tutorial hands on the canvas, hidden until the tutorial shows them: tutorialhand1 (the merge
// demonstration, placed by the TutorialManager), tutorialhand2 (tapping the FIGHT! button once the merge is
// done) and tutorialhand3 (the level-2 hint over both purchase buttons; its hands carry the closer, which
// hides them by hiding it).
class TutorialBuilder {
  public:
    TutorialBuilder(Scene& scene, const UiLook& look) : scene_(scene), look_(look) {}
    void build(UiRefs& refs, GameObject* canvas);

    static const std::vector<std::string>& boxNames();

  private:
    // A hand tapping, from above, the button centred at `button` (canvas units from the canvas's bottom
    // centre); closer: it hides itself (or its hint) when its moment has passed.
    GameObject* tappingHand(GameObject* parent, const std::string& name, Vec2 button, bool fromLeft,
                            bool closer);
    // The centre of a control of the bottom bar, from the canvas's bottom centre.
    Vec2 onBottomBar(const std::string& boxName) const;

    Scene& scene_;
    const UiLook& look_;
};
