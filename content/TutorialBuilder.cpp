#include "content/TutorialBuilder.h"

#include "content/HandArt.h"
#include "content/UiBuilder.h"
#include "content/WidgetKit.h"
#include "platform/engine/Scene.h"
#include "presentation/HandTap.h"
#include "ui/TutorialCloser.h"

namespace {
// Hand 1 points up with its wrist below-right, clear of the fighter it drags. The tapping hands come down
// onto the bottom bar's buttons from above, leaning in from the side away from the screen's edge.
constexpr float demoTilt = 22;
constexpr float tapTilt = 160;  // from above-right; the mirrored hand from above-left
const Vec2 tapLift{16, 34};
const Vec2 tipOnButton{46, 18};  // where the fingertip lands, from a button's centre; x mirrored too
}  // namespace

const std::vector<std::string>& TutorialBuilder::boxNames() {
    static const std::vector<std::string> names{"tutorialHand"};
    return names;
}

Vec2 TutorialBuilder::onBottomBar(const std::string& boxName) const {
    const UiBox& bar = look_.box("levelStartBar");
    const UiBox& button = look_.box(boxName);
    return {bar.at.x + button.at.x, bar.at.y + button.at.y};
}

GameObject* TutorialBuilder::tappingHand(GameObject* parent, const std::string& name, Vec2 button,
                                         bool fromLeft, bool closer) {
    WidgetKit kit(scene_);
    const float side = fromLeft ? -1.0f : 1.0f;
    GameObject* holder =
        kit.group(parent, name, {}, {button.x + side * tipOnButton.x, button.y + tipOnButton.y});
    GameObject* art =
        HandArt::build(kit, holder, "hand", look_.box("tutorialHand").size.y, tapTilt, fromLeft);
    HandTap* tap = art->addComponent<HandTap>();
    tap->liftTo({side * tapLift.x, tapLift.y});
    if (closer) holder->addComponent<TutorialCloser>();
    return holder;
}

void TutorialBuilder::build(UiRefs& refs, GameObject* canvas) {
    WidgetKit kit(scene_);
    const float size = look_.box("tutorialHand").size.y;

    // Under the canvas itself, centred: the manager places it by canvas point.
    GameObject* hand1 = kit.group(canvas, "tutorialhand1");
    HandArt::build(kit, hand1, "hand", size, demoTilt);
    hand1->setActive(false);
    refs.tutorialHand = hand1;

    GameObject* bottom = kit.group(canvas, "tutorialBottom", {0, -1});
    GameObject* hand2 = tappingHand(bottom, "tutorialhand2", onBottomBar("startFightButton"), false, true);
    hand2->setActive(false);
    refs.tutorialHand2 = hand2;

    GameObject* hand3 = kit.group(bottom, "tutorialhand3");
    tappingHand(hand3, "tutorialhand3Melee", onBottomBar("meleeButton"), false, true);
    tappingHand(hand3, "tutorialhand3Fire", onBottomBar("fireButton"), true, true);
    hand3->setActive(false);
    refs.tutorialHand3 = hand3;
}
