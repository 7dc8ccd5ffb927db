/*
 * Builds the attribution configuration from the deployment settings and starts the engine's
 * attribution service with it; when the service or the settings are absent, it logs an error and
 * starts nothing.
 */
#include "services/AttributionStarter.h"

#include "platform/analytics/AttributionService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "services/DeploymentSettings.h"

AttributionConfig AttributionStarter::configuration(const DeploymentSettings& settings) {
    AttributionConfig config;
    config.appToken = settings.attributionAppToken;
    // The app token above is the one value taken from the deployment; the rest is fixed here.
    config.environment = AttributionEnvironment::Production;
    config.allowSuppressLogLevel = true;
    config.logLevel = AttributionLogLevel::Info;
    return config;
}

void AttributionStarter::start() {
    AttributionService* service = engine().services().attribution;
    const DeploymentSettings* settings = deployment;
    if (!service || !settings) {
        Log::write("Error: attribution is not available in this run");
        return;
    }
    service->start(configuration(*settings));
}
