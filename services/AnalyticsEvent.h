#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

class AnalyticsService;

// An event reported straight to the event analytics service. Never throws: a failure is one console line of
// the service, and a run without the service drops the event with one line. analytics: the game's service
// (Engine::services().analytics); null in a run without one.
using AnalyticsParam = std::pair<std::string, std::variant<std::string, double>>;
void logAnalyticsEvent(AnalyticsService* analytics, const std::string& name,
                       const std::vector<AnalyticsParam>& params = {});
