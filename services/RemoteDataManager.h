#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "services/RemoteKey.h"

class RemoteConfigService;

// The game's one way to read a remote setting. Stateless apart from the service it reads through.
class RemoteDataManager {
  public:
    // The value in force for key as a 32-bit integer: truncated toward zero; +inf gives INT32_MIN, other
    // values beyond the range give the nearer end, NaN gives 0. Any failure (no service, defaults not yet
    // registered, a value that is not a number) gives 0. Never throws; callable from any thread.
    // A game-side setting instead gives its built-in default on any failure and when nothing was sent, and
    // a sent value beyond its range as the nearer end; such a value is logged once, when first read.
    static int32_t getData(RemoteKey key);
    // The conversion rule of getData for one number.
    static int32_t toInt32(double value);

    // Set by the app before the game scene starts; nullptr before the service goes away. Not owned.
    static void setService(RemoteConfigService* service);
    static RemoteConfigService* service();

  private:
    static int32_t gameSideValue(const RemoteSetting& setting, RemoteConfigService* remote);
    // Logs line unless it is the last one logged for key since the service was set.
    static void warnOnce(RemoteKey key, const std::string& line);

    static std::atomic<RemoteConfigService*> service_;
    static std::mutex warnedMutex_;
    static std::map<RemoteKey, std::string> warned_;
};
