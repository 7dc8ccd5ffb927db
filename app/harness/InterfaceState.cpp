/*
 * Fills the rateUs entry of a JSON state from the rate-us dialog's component; both overloads go
 * through one template, so plain and ordered JSON get the same values.
 */
#include "app/harness/InterfaceState.h"

#include <cmath>

#include "flow/GameController.h"
#include "platform/widgets/Image.h"
#include "ui/GameButtonManager.h"
#include "ui/RateUsManager.h"

namespace {

template <class Json>
void addInterfaceFields(Json& state, const GameController* gm) {
    GameObject* panel = gm && gm->managers().gameButtonManager
                            ? gm->managers().gameButtonManager->parts().rateUsPanel
                            : nullptr;
    RateUsManager* dialog = panel ? panel->getComponent<RateUsManager>() : nullptr;
    Json stars = Json::array();
    // A null star counts as 0.0 instead of being skipped, so the later ones keep their places in
    // the list. An alpha of 0.33333 becomes 333 / 1000 = 0.333.
    if (dialog)
        for (Image* star : dialog->stars())
            stars.push_back(star ? std::round(static_cast<double>(star->color.a) * 1000) / 1000 : 0.0);
    state["rateUs"] = {{"lastClicked", dialog ? dialog->rating() : 0}, {"stars", stars}};
}

}  // namespace

void addInterfaceStateFields(nlohmann::json& state, const GameController* controller) {
    addInterfaceFields(state, controller);
}
void addInterfaceStateFields(nlohmann::ordered_json& state, const GameController* controller) {
    addInterfaceFields(state, controller);
}
