/*
 * Fills a gradient's two colour properties and reads colours back, with white as the fallback that
 * leaves a multiplied tint unchanged.
 */
#include "platform/render/Material.h"

std::shared_ptr<Material> Material::gradient(Color bottom, Color top) {
    auto m = std::make_shared<Material>(Kind::VerticalGradient);
    m->setColor("_Color", bottom);
    m->setColor("_Color2", top);
    return m;
}

Color Material::color(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}
