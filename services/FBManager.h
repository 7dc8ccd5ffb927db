#pragma once
#include <string>

#include "platform/engine/Component.h"

class AppEventsService;

// The app-events service: activated as the game scene is created (initialised first when it is not yet),
// and the level and content events offered to it.
class FBManager : public Component {
  public:
    void LogLevelStartedEvent(const std::string& level);
    void LogLevelRestartEvent(const std::string& level);
    void LogLevelFailedEvent(const std::string& level);
    void LogLevelCompleteEvent(const std::string& level);
    void LogContentUnlockedEvent(const std::string& content);

  protected:
    void awake() override;

  private:
    void logLevelEvent(const char* name, const std::string& level);
    AppEventsService* service() const;
};
