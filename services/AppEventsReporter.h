#pragma once
#include <string>

#include "platform/engine/Component.h"

class AppEventsService;

// The app-events service: activated as the game scene is created (initialised first when it is not yet),
// and the level and content events offered to it.
class AppEventsReporter : public Component {
  public:
    void logLevelStarted(const std::string& level);
    void logLevelRestart(const std::string& level);
    void logLevelFailed(const std::string& level);
    void logLevelComplete(const std::string& level);
    void logContentUnlocked(const std::string& content);

  protected:
    void awake() override;

  private:
    void logLevelEvent(const char* name, const std::string& level);
    AppEventsService* service() const;
};
