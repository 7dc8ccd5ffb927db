#pragma once
#include "platform/engine/Component.h"

struct AttributionConfig;
class DeploymentSettings;

// Starts the attribution service when the game scene starts: the app token of the deployment, the
// production environment, informational console lines (which may be suppressed).
class AttributionStarter : public Component {
  public:
    // The configuration the game starts the attribution service with.
    static AttributionConfig configuration(const DeploymentSettings& settings);
    const DeploymentSettings* deployment = nullptr;  // handed over by the scene's builder

  protected:
    void start() override;
};
