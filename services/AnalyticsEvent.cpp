/*
 * Forwards a named event and its parameters to the analytics service, or logs the event's name and
 * drops it without one.
 */
#include "services/AnalyticsEvent.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/engine/Log.h"

void logAnalyticsEvent(AnalyticsService* analytics, const std::string& name,
                       const std::vector<AnalyticsParam>& params) {
    if (!analytics) {
        Log::write("analytics: no service in this run; the event " + name + " was dropped");
        return;
    }
    analytics->logEvent(name, params);
}
