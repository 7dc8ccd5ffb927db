/*
 * Supplies a function that draws the sell spot on demand, under whatever parent it is given.
 * drawer() gathers box, colours and label into a SellSpotLook once, and each later call runs
 * drawSellSpot, which builds a fresh plate with coin, label and amount and returns the plate's
 * object.
 */
#include "content/SellSpotBuilder.h"

#include "content/ShapeKit.h"
#include "content/WidgetKit.h"
#include "platform/engine/Scene.h"
#include "platform/render/Material.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"

namespace {

// Holds values, not references into the look, so a copy can live inside the drawer.
struct SellSpotLook {
    UiBox box;
    Color plate, text;
    std::string label;
};

// A coin of its own parts' names, so the spot adds no second "coin" to the interface's controls.
void sellSpotCoin(WidgetKit& kit, GameObject* parent, Vec2 at, float size) {
    Image* face = kit.image(parent, "sellSpotCoin", WidgetKit::at({}, at, {size, size}, Color::hex(0xffd43b)),
                            Shape::circle());
    face->outlineWidth = size * 0.08f;
    face->outlineColor = Color::hex(0xe67700);
    kit.image(parent, "sellSpotCoinRing",
              WidgetKit::at({}, at, {size * 0.62f, size * 0.62f}, Color::hex(0xfab005)), Shape::ring(0.2f));
}

GameObject* drawSellSpot(Scene& scene, GameObject& parent, const SellSpotLook& look) {
    WidgetKit kit(scene);
    const UiBox& box = look.box;
    Image* plate = kit.panel(&parent, "sellSpot", box, box.size.y * 0.3f);
    plate->material = Material::gradient(look.plate, ShapeKit::lighter(look.plate, 0.3f));
    plate->outlineWidth = 8;
    plate->outlineColor = Color::white();
    GameObject* spot = &plate->gameObject();
    float iconSize = box.size.y * 0.5f;
    // Coin, label and amount are placed as fractions of the plate. On a plate 500 wide the coin is
    // centred at -150, the label's box runs from -100 to 50 and the amount's from 40 to 210.
    sellSpotCoin(kit, spot, {-box.size.x * 0.3f, 0}, iconSize);
    Text* label = kit.text(spot, "sellSpotLabel", look.label,
                           WidgetKit::at({}, {-box.size.x * 0.05f, 0}, {box.size.x * 0.3f, box.size.y * 0.6f},
                                         Color::white(), box.fontSize),
                           look.text);
    label->outlineWidth = 6;
    Text* amount =
        kit.text(spot, "sellSpotAmount", "+0",
                 WidgetKit::at({}, {box.size.x * 0.25f, 0}, {box.size.x * 0.34f, box.size.y * 0.6f},
                               Color::white(), box.fontSize),
                 Color::hex(0xffd43b));
    amount->outlineWidth = 6;
    return spot;
}

}  // namespace

std::function<GameObject*(GameObject& parent)> SellSpotBuilder::drawer(Scene& scene, const UiLook& look) {
    // Filled in the order of the struct's fields. Plate and text are both colours, so swapping
    // them would still compile.
    SellSpotLook own{look.box("sellSpot"), look.color("sell"), look.color("text"), look.text("sell")};
    // The look is copied, but the scene is captured by reference and must outlive the drawer.
    return [&scene, own](GameObject& parent) { return drawSellSpot(scene, parent, own); };
}

const std::vector<std::string>& SellSpotBuilder::boxNames() {
    static const std::vector<std::string> names = {"sellSpot"};
    return names;
}

const std::vector<std::string>& SellSpotBuilder::colorNames() {
    static const std::vector<std::string> names = {"sell"};
    return names;
}

const std::vector<std::string>& SellSpotBuilder::textNames() {
    static const std::vector<std::string> names = {"sell"};
    return names;
}
