#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

// The loader of the start scene: hands over to the game scene (build number 1) without any input.
class StartSceneLoader : public Component {
  public:
    void start() override;
    // For scene controls: loads the scene with build number sceneIndex.
    void loadLevel(int sceneIndex);

  private:
    // Loads asynchronously and writes the progress (0..1) to the console each frame until done; the new
    // scene replaces this one, ending the routine with it.
    Routine loadSync(int sceneIndex);
};
