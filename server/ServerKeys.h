#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Secret.h"

// The deployment's write key (which every collect post must carry) and the operator token (which opens the
// dashboard and the metrics). Taken from the environment (MERGEARMY_WRITE_KEY, MERGEARMY_OPERATOR_TOKEN)
// where set, else from DATA/server-keys.json, which the first start creates, readable by its owner only,
// with 256 random bits for each. Never written to a log.
struct ServerKeys {
    Secret writeKey;
    Secret operatorToken;

    // The keys, or nullopt with *problem (a keys file that is broken or readable by others, no randomness).
    static std::optional<ServerKeys> load(const std::filesystem::path& dataDir, std::string* problem);
    // Whether `given` is the secret, in a time that does not depend on where they differ.
    static bool matches(const Secret& secret, std::string_view given);
    static std::string randomHex(size_t bytes);  // throws std::runtime_error without a random source
};
