/*
 * Turns a scene into painter calls: it clears to the main camera's background, draws the world
 * items back to front, then the canvas widgets over them. World drawing sorts sprites and texts in
 * one list; canvas drawing places each widget, adjusts it for the button it belongs to and lets it
 * draw itself. Both convert positions through the same screen map. The pick key packs the same
 * sorting fields into one integer, so a change to the sort order belongs in both places.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "platform/backends/sdl/ImageLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LogText.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"

namespace {
// One world drawing: a sprite or a world text.
struct WorldItem {
    int layer;
    int order;
    uint64_t serial;
    const SpriteRenderer* sprite;
    const TextMesh* text;
    auto key() const { return std::tie(layer, order, serial); }
};

template <class T>
WorldItem itemOf(const SortingLayers& layers, const T& c, const SpriteRenderer* sprite,
                 const TextMesh* text) {
    return {layers.order(c.sortingLayer), c.sortingOrder, c.serial(), sprite, text};
}

std::vector<WorldItem> worldItems(const Scene& scene) {
    const SortingLayers& layers = scene.engine().sortingLayers();
    std::vector<WorldItem> items;
    for (auto& obj : scene.objects()) {
        if (!obj->activeInHierarchy()) continue;
        for (auto& c : obj->components()) {
            if (!c->enabled()) continue;
            if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get()))
                items.push_back(itemOf(layers, *s, s, nullptr));
            if (auto* t = dynamic_cast<const TextMesh*>(c.get()))
                items.push_back(itemOf(layers, *t, nullptr, t));
        }
    }
    std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.key() < b.key(); });
    return items;
}

// From the engine's screen (pixels, bottom-left origin) to the target's pixels (top-left origin).
struct ScreenMap {
    float kx, ky, targetHeight;
    Vec2 toTarget(Vec2 screen) const { return {screen.x * kx, targetHeight - screen.y * ky}; }
    static ScreenMap of(const Engine& engine, const Painter& painter) {
        const float tw = static_cast<float>(painter.width()), th = static_cast<float>(painter.height());
        // Each divisor is at least 1, so a screen without a size does not divide by zero. A
        // 960x540 screen on a 1920x1080 target gives kx = ky = 2, and the point (100, 40) lands at
        // (200, 1000).
        return {tw / std::max(1, engine.screenWidth()), th / std::max(1, engine.screenHeight()), th};
    }
};

// Without a material the tint alone paints; otherwise it multiplies the material's colour, or both
// colours of its gradient.
Paint paintOf(Color tint, const Material* material) {
    if (!material) return Paint::solid(tint);
    if (material->kind() == Material::Kind::VerticalGradient)
        return Paint{material->color("_Color"), material->color("_Color2")}.times(tint);
    return Paint::solid(tint * material->color("_Color"));
}

bool offTarget(const PixelFrame& f, float w, float h) {
    // Half the sum of the sides is at least half the diagonal: 100 x 20 gives 60 against about 51.
    // A frame just outside may still count as on the target.
    float reach = (std::abs(f.size.x) + std::abs(f.size.y)) / 2;  // covers any turn
    return f.centre.x + reach < 0 || f.centre.x - reach > w || f.centre.y + reach < 0 ||
           f.centre.y - reach > h;
}

// Largest packed key among the object's enabled sprites and texts: layer from bit 48, order from
// bit 32, serial in the low 32 bits. -1 means nothing is drawn and ranks below any packed key.
int64_t ownKey(const GameObject& obj) {
    int64_t best = -1;
    if (!obj.activeInHierarchy()) return best;
    const SortingLayers& layers = obj.scene().engine().sortingLayers();
    for (auto& c : obj.components()) {
        if (!c->enabled()) continue;
        std::tuple<int, int, uint64_t> k;
        if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get()))
            k = {layers.order(s->sortingLayer), s->sortingOrder, s->serial()};
        else if (auto* t = dynamic_cast<const TextMesh*>(c.get()))
            k = {layers.order(t->sortingLayer), t->sortingOrder, t->serial()};
        else
            continue;
        // Each field is cut to its width so that it cannot spill into the one above, and the order
        // is moved to start at 0 so that negative orders compare correctly: -1 becomes 32767, 0
        // becomes 32768. The top byte stays clear, which leaves room for the shift in drawKey.
        int64_t layer = std::clamp(std::get<0>(k), 0, 255);
        int64_t order = std::clamp(std::get<1>(k), -32768, 32767) + 32768;
        int64_t serial = static_cast<int64_t>(std::get<2>(k) & 0xffffffffu);
        best = std::max(best, layer << 48 | order << 32 | serial);
    }
    return best;
}

int64_t subtreeKey(const GameObject& obj) {
    int64_t best = ownKey(obj);
    for (const GameObject* child : obj.children()) best = std::max(best, subtreeKey(*child));
    return best;
}

// The widgets on a held button sink with its face.
float sinkOf(const Widget& w) {
    // Starts at the parent, so a button is not shifted by its own sink here; buttonOf starts at
    // the widget itself because the squash applies to the button too.
    for (const GameObject* o = w.gameObject().parent(); o && !o->getComponent<Canvas>(); o = o->parent())
        if (const Button* b = o->getComponent<Button>()) return b->sink();
    return 0;
}

// The button a widget belongs to (itself or the nearest above it below the canvas), if any.
const Button* buttonOf(const Widget& w) {
    for (const GameObject* o = &w.gameObject(); o && !o->getComponent<Canvas>(); o = o->parent())
        if (const Button* b = o->getComponent<Button>()) return b;
    return nullptr;
}

int depthOf(const GameObject& obj) {
    int depth = 0;
    for (const GameObject* p = obj.parent(); p; p = p->parent()) ++depth;
    // Must fit the six bits that drawKey shifts in; deeper objects tie at 63.
    return std::min(depth, 63);
}
}  // namespace

std::unique_ptr<Renderer> Renderer::create(SDL_Renderer* target, std::string* error) {
    auto painter = Painter::create(target, error);
    if (!painter) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(painter)));
}

int64_t Renderer::drawKey(const GameObject& obj) {
    int64_t own = ownKey(obj);
    // Descendants count only when the object draws nothing itself. It then shares the key of its
    // topmost descendant, and the depth separates them: at depths 0 and 1, key k becomes 64k and
    // 64k + 1.
    int64_t key = own >= 0 ? own : subtreeKey(obj);
    if (key < 0) return -1;
    return key << 6 | depthOf(obj);
}

void Renderer::draw(Scene& scene) {
    // Without a main camera the world is skipped, but the canvases are still drawn over a fallback
    // colour.
    Camera* cam = Camera::main(scene);
    painter_->clear(cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1});
    if (cam) drawWorld(scene, *cam);
    drawCanvases(scene);
    painter_->endFrame();
}

void Renderer::drawWorld(Scene& scene, const Camera& cam) {
    const ScreenMap map = ScreenMap::of(scene.engine(), *painter_);
    const float tw = static_cast<float>(painter_->width()), th = map.targetHeight;
    const float zoom = cam.viewZoom > 0 ? cam.viewZoom : 1;
    // The vertical factor serves both axes, so sizes keep their proportions on a target of another
    // aspect ratio, while positions stretch with kx. 50 pixels per unit, ky 2 and zoom 1.5 give
    // 150.
    const float unit = cam.pixelsPerUnit() * map.ky * zoom;  // target pixels per world unit
    for (const WorldItem& item : worldItems(scene)) {
        const Component& c = item.sprite ? static_cast<const Component&>(*item.sprite) : *item.text;
        const Transform& t = c.transform();
        Vec3 scale = t.lossyScale();
        if (scale.x == 0 || scale.y == 0) continue;
        Vec2 offset = item.sprite ? item.sprite->offset : item.text->offset;
        Vec3 screen = cam.worldToView(t.position() + Vec3{offset.x, offset.y, 0});
        bool upright = item.sprite ? item.sprite->upright : item.text->upright;
        PixelFrame frame{map.toTarget(screen.xy()), {}, upright ? 0 : t.rotation()};
        if (const SpriteRenderer* s = item.sprite) {
            frame.size = {s->size.x * scale.x * unit, s->size.y * scale.y * unit};
            if (offTarget(frame.grown(s->outlineWidth * unit), tw, th)) continue;
            // The smaller axis gives one factor for the shape and its outline width: scale (2,
            // 0.5) at unit 100 gives 50. Magnitudes are used because a scale may be negative.
            float shapeUnit = unit * std::min(std::abs(scale.x), std::abs(scale.y));
            painter_->outline(s->shape, frame, s->outlineColor, shapeUnit, s->outlineWidth * shapeUnit);
            painter_->shape(s->shape, frame, paintOf(s->color, s->material.get()), shapeUnit);
        } else {
            const TextMesh& m = *item.text;
            Painter::TextLook look;
            look.text = m.text;
            look.pixelSize = m.height * unit;
            look.bold = m.bold;
            look.color = m.color;
            look.outlineColor = m.outlineColor;
            look.outlinePixels = m.outlineWidth * unit;
            painter_->text(look, frame, {scale.x, scale.y});
        }
    }
}

void Renderer::drawCanvases(Scene& scene) {
    const Engine& engine = scene.engine();
    const ScreenMap map = ScreenMap::of(engine, *painter_);
    const float canvasScale = Canvas::scaleFor(engine.screenWidth(), engine.screenHeight());
    for (const Canvas::Placed& placed : Canvas::placedWidgets(scene)) {
        const CanvasPlacement& p = placed.placement;
        if (p.scale.x == 0 || p.scale.y == 0 || !placed.widget->isVisible()) continue;
        Canvas* canvas = placed.widget->canvas();
        WidgetFrame at;
        at.frame.centre = map.toTarget(canvas->canvasToScreen(p.pivot));
        at.frame.size = {p.size.x * p.scale.x * canvasScale * map.kx,
                         p.size.y * p.scale.y * canvasScale * map.ky};
        at.frame.rotation = p.rotation;
        at.scale = p.scale;
        at.canvasPixels = canvasScale * map.ky;
        if (float sink = sinkOf(*placed.widget); sink > 0)
            at.frame = at.frame.shifted({0, -sink * at.canvasPixels * std::abs(p.scale.y)});
        // Shrinks the widget towards the button's pivot so that the button and its contents squash
        // as one: with k = 0.9 and the pivot at x = 100, a centre at 140 moves to 136. This runs
        // after the sink, so that shift is scaled too.
        if (const Button* b = buttonOf(*placed.widget); b && b->squash() != 1) {
            float k = b->squash();
            Vec2 c = map.toTarget(canvas->canvasToScreen(b->placement().pivot));
            at.frame.centre = {c.x + (at.frame.centre.x - c.x) * k, c.y + (at.frame.centre.y - c.y) * k};
            at.frame.size = at.frame.size * k;
            at.scale = at.scale * k;
            at.canvasPixels *= k;
        }
        placed.widget->draw(*painter_, at);
    }
}

bool Renderer::savePng(const std::string& path, std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    int w = painter_->width(), h = painter_->height();
    if (w <= 0 || h <= 0) return fail("render: nothing to save, the target has no size");
    std::string loadError;
    const ImageLibrary* image = ImageLibrary::load(&loadError);
    if (!image) return fail("render: cannot write " + LogText::shown(path, 240) + ": " + loadError);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return fail(std::string("render: no memory for a ") + std::to_string(w) + "x" + std::to_string(h) +
                    " frame: " + SDL_GetError());
    bool ok = SDL_RenderReadPixels(painter_->sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                   surface->pitch) == 0;
    // SDL's message is copied before later SDL calls can replace it.
    std::string why = ok ? "" : std::string("render: cannot read the frame: ") + SDL_GetError();
    if (ok && image->savePng(surface, path.c_str()) != 0) {
        ok = false;
        why = "render: cannot write " + LogText::shown(path, 240) + ": " + SDL_GetError();
    }
    SDL_FreeSurface(surface);
    return ok || fail(why);
}
