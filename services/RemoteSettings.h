#pragma once
#include <cstdint>
#include <string>

#include "services/RemoteKey.h"

class Engine;
class RemoteConfigService;

// The game's one way to read a remote setting. Stateless: it reads through the game's service (one per
// game, Engine::services().remote), which also remembers what was logged about its values.
class RemoteSettings {
  public:
    // The value in force for key as a 32-bit integer: truncated toward zero; +inf gives INT32_MIN, other
    // values beyond the range give the nearer end, NaN gives 0. Any failure (no service, defaults not yet
    // registered, a value that is not a number) gives 0. Never throws; callable from any thread.
    // A game-side setting instead gives its built-in default on any failure and when nothing was sent, and
    // a sent value beyond its range as the nearer end; such a value is logged once, when first read.
    static int32_t getData(const Engine& engine, RemoteKey key);
    // The same through a given service (nullptr: none).
    static int32_t getData(RemoteConfigService* remote, RemoteKey key);
    // The conversion rule of getData for one number.
    static int32_t toInt32(double value);

  private:
    static int32_t gameSideValue(const RemoteSetting& setting, RemoteConfigService* remote);
    // Logs line unless it is the last one the service logged for the setting.
    static void warnOnce(RemoteConfigService& remote, const RemoteSetting& setting, const std::string& line);
};
