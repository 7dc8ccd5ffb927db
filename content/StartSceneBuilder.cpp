/*
 * Sets up the start scene with a camera framed and coloured from the arena's look, and one Loader
 * object that carries the frame-rate setter and the scene loader.
 */
#include "content/StartSceneBuilder.h"

#include "content/ContentLibrary.h"
#include "game/FrameRateSetter.h"
#include "game/StartSceneLoader.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

void StartSceneBuilder::build(Scene& scene) const {
    // Picking is given the renderer's own draw key, so what is hit follows what is drawn.
    scene.physics().setPickOrder(&Renderer::drawKey);
    GameObject* cameraObject = scene.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform().setPosition({0, 0, -10});
    auto* camera = cameraObject->addComponent<Camera>();
    camera->orthographicSize = content_.arena().orthographicSize;
    camera->minVisibleWidth = content_.arena().minVisibleWidth;
    camera->backgroundColor = content_.arena().cameraBackground;

    GameObject* loader = scene.createObject("Loader");
    loader->addComponent<FrameRateSetter>();
    loader->addComponent<StartSceneLoader>();
}
