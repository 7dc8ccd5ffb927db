/*
 * Builds a prize wheel whose geometry follows from SpinManager's segment table, so the slice angle
 * and the lights adapt to the number of segments. build() creates the SpinManager first, then
 * passes one Parts record through segments(), marker(), claimButton() and notice(), each filling
 * in its own fields, and finally moves the record into the wheel. Collider objects take another
 * way: segments() adds them straight to the wheel's list for each table entry. Only what hangs
 * under the spinner group is meant to turn; rim, hub and marker belong to the fixed root.
 */
#include "content/RewardWheelBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "content/ShapeKit.h"
#include "content/UiIcons.h"
#include "content/WidgetKit.h"
#include "flow/SpinManager.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Material.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"

namespace {

// The wheel's segments, clockwise from the top, as the wheel's own table places them.
std::vector<const SpinManager::Segment*> wheelOrder() {
    // Holds pointers into the table itself, not copies, because segments() later recovers an
    // entry's table index from its address.
    std::vector<const SpinManager::Segment*> order;
    for (const SpinManager::Segment& s : SpinManager::segments()) order.push_back(&s);
    // std::sort, not std::ranges::sort: the web build's standard library has no ranges algorithms yet.
    std::sort(order.begin(), order.end(),
              [](const auto* a, const auto* b) { return a->wheelPosition < b->wheelPosition; });
    return order;
}

const int segmentCount = static_cast<int>(SpinManager::segments().size());
// Nine segments give 40 degrees each.
const float segmentDegrees = 360.0f / static_cast<float>(segmentCount);

// Multiplier 3 gives "wheel3x", the colour's name in the look; the label on the wheel is written
// the other way round, "x3".
std::string colorOf(int32_t multiplier) {
    return "wheel" + std::to_string(multiplier) + "x";
}

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// A slice of the wheel from its centre (the bottom of the unit box) to its rim (the top).
Shape wedge() {
    const float half = radians(segmentDegrees / 2);
    // The chord between the slice's two rim corners at radius 1. Dividing x by it makes the slice
    // fill the unit box from -0.5 to 0.5, and the face size in segments() multiplies it back.
    const float width = 2 * std::sin(half);
    std::vector<Vec2> points{{0, -0.5f}};
    constexpr int arcPoints = 9;
    for (int i = 0; i < arcPoints; ++i) {
        // Dividing by arcPoints - 1 includes both ends of the arc, so neighbouring slices meet.
        // For a 40 degree slice the points run from -20 to 20 in steps of 5.
        float a = -half + 2 * half * static_cast<float>(i) / (arcPoints - 1);
        points.push_back({std::sin(a) / width, std::cos(a) - 0.5f});
    }
    return Shape::convex(points);
}

void onWheelLayer(BoxCollider2D& box) {
    box.layer = RewardWheelBuilder::colliderLayer;
    box.layerMask = 0;
}

}  // namespace

const std::vector<std::string>& RewardWheelBuilder::boxNames() {
    static const std::vector<std::string> names{"wheel", "claimButton", "nofillAlert"};
    return names;
}

// A colour for every multiplier the wheel pays, smallest first, then the rim and the claim button's.
const std::vector<std::string>& RewardWheelBuilder::colorNames() {
    static const std::vector<std::string> names = [] {
        // The set folds repeated multipliers together: 3, 1, 3 yields just wheel1x and wheel3x.
        // Taking the names from the table means a new multiplier asks for its colour without a
        // change here.
        std::set<int32_t> multipliers;
        for (const SpinManager::Segment& s : SpinManager::segments()) multipliers.insert(s.multiplier);
        std::vector<std::string> all;
        for (int32_t m : multipliers) all.push_back(colorOf(m));
        for (const char* name : {"wheelRim", "claim", "claimTop"}) all.emplace_back(name);
        return all;
    }();
    return names;
}

const std::vector<std::string>& RewardWheelBuilder::textNames() {
    static const std::vector<std::string> names{"booster", "nofill"};
    return names;
}

SpinManager* RewardWheelBuilder::build(GameObject* card, bool isFail, Text* earnText) {
    WidgetKit kit(scene_);
    const UiBox& box = look_.box("wheel");
    // Only the box's width sets the wheel's size; its height is not used.
    float radius = box.size.x / 2;
    GameObject* root = kit.group(card, "wheel", {}, box.at);
    auto* wheel = root->addComponent<SpinManager>();
    SpinManager::Parts parts;
    parts.isFail = isFail;
    parts.earnText = earnText;

    // The rim extends 22 units past the slices. The lights, 16 across, sit at radius + 11, in the
    // middle of that band.
    Image* rim = kit.image(root, "rim",
                           WidgetKit::at({}, {}, {2 * radius + 44, 2 * radius + 44}, look_.color("wheelRim")),
                           Shape::circle());
    rim->outlineWidth = 8;
    rim->outlineColor = ShapeKit::darker(look_.color("wheelRim"));
    GameObject* spinner = kit.group(root, "spinner");
    parts.spinner = spinner;
    segments(*wheel, parts, spinner, radius);
    // Lights round the rim, turning with the wheel.
    for (int i = 0; i < 2 * segmentCount; ++i) {
        // Two lights per segment: even ones stand at slice centres, odd ones, in white, at the
        // borders. Nine segments give 18 lights, 20 degrees apart.
        float a = radians(segmentDegrees / 2 * static_cast<float>(i));
        kit.image(spinner, "light",
                  WidgetKit::at({}, {(radius + 11) * std::sin(a), (radius + 11) * std::cos(a)}, {16, 16},
                                i % 2 ? Color::white() : Color::hex(0xfff3bf)),
                  Shape::circle());
    }
    Image* hub = kit.image(root, "hub",
                           WidgetKit::at({}, {}, {radius * 0.36f, radius * 0.36f}, look_.color("wheelRim")),
                           Shape::circle());
    hub->outlineWidth = 8;
    hub->outlineColor = Color::white();
    kit.image(&hub->gameObject(), "star",
              WidgetKit::at({}, {}, {radius * 0.26f, radius * 0.26f}, Color::white()), Shape::star(5, 0.45f));
    marker(parts, root, radius);
    claimButton(*wheel, parts, card);
    notice(parts, card);
    // Parts is moved from here, so every field must be filled before this call.
    wheel->setParts(std::move(parts));
    return wheel;
}

void RewardWheelBuilder::segments(SpinManager& wheel, SpinManager::Parts& parts, GameObject* spinner,
                                  float radius) {
    WidgetKit kit(scene_);
    const float half = radians(segmentDegrees / 2);
    // The wedge shape is stretched to this size. With radius 300 and a half angle of 20 degrees it
    // is about 205 by 300.
    const Vec2 faceSize{2 * radius * std::sin(half), radius};
    const float rimBox = radius * 0.17f;
    const std::vector<const SpinManager::Segment*> order = wheelOrder();
    for (int i = 0; i < segmentCount; ++i) {
        const SpinManager::Segment& s = *order[static_cast<size_t>(i)];
        std::string name = "x" + std::to_string(s.multiplier);
        GameObject* seg = kit.group(spinner, "segment" + std::to_string(i + 1));
        // Negative angles turn clockwise. Everything inside the group is laid out as if the slice
        // pointed straight up, and this rotation carries it into place: the third of nine goes to
        // -80.
        seg->transform().setLocalRotation(-segmentDegrees * static_cast<float>(i));
        Color color = look_.color(colorOf(s.multiplier));
        // Raised by half the radius so that the wedge's tip falls on the wheel's centre.
        Image* face = kit.image(seg, "face", WidgetKit::at({}, {0, radius / 2}, faceSize, color), wedge());
        // Deeper at the hub, brighter at the rim.
        face->material = Material::gradient(ShapeKit::darker(color, 0.85f), ShapeKit::lighter(color, 0.2f));
        Text* label = kit.text(seg, "label", name,
                               WidgetKit::at({}, {0, radius * 0.66f}, {radius * 0.42f, radius * 0.26f},
                                             Color::white(), radius * 0.2f),
                               Color::white());
        label->outlineWidth = 6;
        // The wheel relabels its segments with the multipliers in force each time its panel opens.
        parts.segmentLabels.resize(SpinManager::segments().size());
        // The slot is the entry's place in the table, not its place on the wheel. An entry drawn
        // second but stored at index 5 puts its label in slot 5.
        parts.segmentLabels[static_cast<size_t>(&s - SpinManager::segments().data())] = label;
        // A thin white line on the segment's leading edge hides the seam between two faces.
        GameObject* edge = kit.group(seg, "edge");
        edge->transform().setLocalRotation(segmentDegrees / 2);
        kit.image(edge, "line",
                  WidgetKit::at({}, {0, radius / 2}, {6, radius}, Color::white().withAlpha(0.9f)),
                  Shape::roundedBox(3));
        // The colliders the marker is checked against, spread along the rim so that one always touches it.
        for (int k = 0; k < collidersPerSegment; ++k) {
            // Takes the middle of each equal share of the slice: -13.3, 0 and 13.3 degrees for a
            // 40 degree slice. The spacing then stays the same across the border to the next
            // slice.
            float a = -half + 2 * half * (static_cast<float>(k) + 0.5f) / collidersPerSegment;
            GameObject* c = scene_.createObject("collider", seg);
            c->transform().setLocalPosition({radius * 0.85f * std::sin(a), radius * 0.85f * std::cos(a), 0});
            // Turns the box to face outwards along its own radius; the rotation is in degrees,
            // while a is in radians.
            c->transform().setLocalRotation(-a * 180.0f / std::numbers::pi_v<float>);
            auto* box = c->addComponent<BoxCollider2D>();
            box->size = {rimBox, rimBox};
            onWheelLayer(*box);
            // Filed under the table entry, which ties a touched collider to its segment.
            wheel.objectsOf(s).push_back(c);
        }
    }
}

void RewardWheelBuilder::marker(SpinManager::Parts& parts, GameObject* root, float radius) {
    WidgetKit kit(scene_);
    // Must stay at the same 0.85 radius as the segments' colliders, or the marker would miss them.
    GameObject* m = kit.group(root, "marker", {}, {0, radius * 0.85f});
    parts.marker = m->addComponent<BoxCollider2D>();
    // The width has to bridge the gaps between colliders. With nine segments their centres are
    // about 0.197 radius apart and each is 0.17 wide, leaving some 0.027, less than the marker's
    // 0.06.
    parts.marker->size = {radius * 0.06f, radius * 0.2f};
    onWheelLayer(*parts.marker);
    // The pointer hangs from above the rim into the wheel.
    float s = radius * 0.3f;
    // The triangle is turned by 180 degrees to point down. Its box reaches from 1.215 down to
    // 0.885 radius, so the tip dips into the slices.
    Image* pin =
        kit.image(m, "pointer", WidgetKit::at({}, {0, radius * 0.2f}, {s, s * 1.1f}, Color::hex(0xfa5252)),
                  Shape::polygon(3, 180));
    pin->outlineWidth = 6;
    pin->outlineColor = Color::white();
    kit.image(m, "cap", WidgetKit::at({}, {0, radius * 0.3f}, {s * 0.4f, s * 0.4f}, Color::white()),
              Shape::circle());
}

void RewardWheelBuilder::claimButton(SpinManager& wheel, SpinManager::Parts& parts, GameObject* card) {
    WidgetKit kit(scene_);
    UiBox box = look_.box("claimButton");
    box.color = look_.color("claim");
    // The handler captures this Ref by value, so a press after the wheel is gone does nothing.
    Ref<SpinManager> target(&wheel);
    Button* b = kit.button(card, "claimButton", box, [target] {
        if (target) target->claim();
    });
    b->material = Material::gradient(box.color, look_.color("claimTop"));
    b->bottomEdge = 16;
    b->outlineWidth = 6;
    GameObject* obj = &b->gameObject();
    float h = box.size.y;
    UiIcons::play(kit, obj, {-box.size.x / 2 + h * 0.55f, 4}, h * 0.42f);
    Text* amount = kit.text(
        obj, "claimText", "",
        WidgetKit::at({}, {h * 0.05f, 4}, {box.size.x * 0.5f, h * 0.7f}, Color::white(), box.fontSize),
        Color::white());
    amount->outlineWidth = 7;
    parts.claimText = &amount->gameObject();
    parts.claimText->setActive(false);  // shown with the first amount
    // A group of its own lets the whole coin be shown and hidden as one object.
    GameObject* icon = kit.group(obj, "goldIcon", {}, {box.size.x / 2 - h * 0.5f, 4});
    UiIcons::coin(kit, icon, {}, h * 0.5f);
    icon->setActive(false);
    parts.goldIcon = icon;
    // Starts visible in the space that the hidden amount and coin will use, so the button first
    // shows the label alone.
    Text* booster = kit.text(
        obj, "boosterText", look_.text("booster"),
        WidgetKit::at({}, {h * 0.3f, 4}, {box.size.x * 0.6f, h * 0.7f}, Color::white(), box.fontSize * 0.8f),
        Color::white());
    booster->outlineWidth = 6;
    parts.boosterText = &booster->gameObject();
}

void RewardWheelBuilder::notice(SpinManager::Parts& parts, GameObject* card) {
    WidgetKit kit(scene_);
    UiBox box = look_.box("nofillAlert");
    box.color = Color::hex(0x1d2433, 0.92f);
    Image* pill = kit.panel(card, "nofillAlert", box, box.size.y / 2);
    pill->outlineWidth = 5;
    pill->outlineColor = Color::white();
    kit.text(&pill->gameObject(), "label", look_.text("nofill"),
             WidgetKit::at({}, {}, {box.size.x - 50, box.size.y - 20}, Color::white(), box.fontSize),
             Color::white())
        ->outlineWidth = 4;
    // Hidden by zero scale while the object stays active; showing it means scaling it up, not
    // calling setActive.
    pill->gameObject().transform().setLocalScale({0, 0, 0});
    parts.nofillAlert = &pill->gameObject();
}
