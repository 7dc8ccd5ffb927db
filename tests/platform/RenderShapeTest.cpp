#include <gtest/gtest.h>

#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShapeRaster.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/SpriteRenderer.h"

namespace {

float coveredFraction(const Shape& shape) {
    const int size = 128;
    auto mask = ShapeRaster::mask(shape, size);
    double sum = 0;
    for (uint8_t a : mask) sum += a;
    return static_cast<float>(sum / (255.0 * size * size));
}

struct AreaCase {
    const char* what;
    Shape shape;
    float area;  // of the unit box
};

TEST(ShapeRasterTest, CoveredAreaMatchesTheGeometry) {
    const float pi = std::numbers::pi_v<float>;
    const AreaCase cases[] = {
        {"circle", Shape::circle(), pi / 4},
        {"ring of half thickness", Shape::ring(0.5f), pi / 4 * (1 - 0.25f)},
        {"square as a 4-gon turned 45 degrees", Shape::polygon(4, 45), 0.5f},
        {"hexagon", Shape::polygon(6), 3 * std::sqrt(3.0f) / 2 * 0.25f},
        {"triangle, counter-clockwise", Shape::convex({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}), 0.5f},
        {"triangle, clockwise", Shape::convex({{-0.5f, -0.5f}, {0, 0.5f}, {0.5f, -0.5f}}), 0.5f},
        // A star of n points, outer radius R and inner r has area n * R * r * sin(pi / n).
        {"five-point star", Shape::star(5, 0.5f), 5 * 0.5f * 0.25f * std::sin(pi / 5)},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(coveredFraction(c.shape), c.area, 0.01f);
    }
}

TEST(ShapeRasterTest, EdgesAreAntiAliased) {
    auto mask = ShapeRaster::mask(Shape::circle(), 64);
    int partial = 0;
    for (uint8_t a : mask) partial += (a > 0 && a < 255) ? 1 : 0;
    EXPECT_GT(partial, 64);  // a ring of in-between pixels round the rim
    EXPECT_EQ(mask[32 * 64 + 32], 255);
    EXPECT_EQ(mask[0], 0);
}

TEST(DrawKeyTest, WhatIsDrawnOnTopRanksFirst) {
    Engine engine{1, 1080, 1920, true};
    engine.sortingLayers().define({"Background", "env1", "Default", "Units"});
    Scene scene{engine, 0};
    // A cell with no sprite of its own: its marker and the fighter standing in it are children.
    GameObject* cell = scene.createObject("00");
    GameObject* marker = scene.createObject("marker", cell);
    marker->addComponent<SpriteRenderer>()->sortingLayer = "env1";
    GameObject* fighter = scene.createObject("ally1", cell);
    GameObject* body = scene.createObject("body", fighter);
    body->addComponent<SpriteRenderer>()->sortingLayer = "Units";
    GameObject* backdrop = scene.createObject("backdrop");
    backdrop->addComponent<SpriteRenderer>()->sortingLayer = "Background";
    GameObject* bare = scene.createObject("bare");

    EXPECT_GT(Renderer::drawKey(*fighter), Renderer::drawKey(*cell));
    EXPECT_GT(Renderer::drawKey(*cell), Renderer::drawKey(*backdrop));
    EXPECT_EQ(Renderer::drawKey(*bare), -1);
    // Higher sortingOrder on the same layer ranks above.
    backdrop->getComponent<SpriteRenderer>()->sortingLayer = "Units";
    backdrop->getComponent<SpriteRenderer>()->sortingOrder = 3;
    EXPECT_GT(Renderer::drawKey(*backdrop), Renderer::drawKey(*fighter));
    // Nothing drawn, nothing ranked.
    marker->setActive(false);
    fighter->setActive(false);
    EXPECT_EQ(Renderer::drawKey(*cell), -1);
}

}  // namespace
