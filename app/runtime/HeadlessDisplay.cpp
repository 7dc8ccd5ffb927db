/*
 * Draws a scene offscreen into a file on request, keeping one target between shots and replacing
 * it when the engine's screen size has changed.
 */
#include "app/runtime/HeadlessDisplay.h"

#include "platform/backends/headless/OffscreenTarget.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

HeadlessDisplay::HeadlessDisplay() = default;

HeadlessDisplay::~HeadlessDisplay() = default;

bool HeadlessDisplay::shot(Scene& scene, const std::filesystem::path& file, std::string* error) {
    const Engine& engine = scene.engine();
    if (target_ && (target_->width() != engine.screenWidth() || target_->height() != engine.screenHeight()))
        target_.reset();
    // A failed create leaves target_ null, so the next shot tries again.
    if (!target_) target_ = OffscreenTarget::create(engine.screenWidth(), engine.screenHeight(), error);
    return target_ && target_->shot(scene, file.string(), error);
}
