#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One event of a batch as the server stores it.
struct CollectedEvent {
    std::string time;    // the game's local date-time, "2026-06-01T10:00:45.550" (may be empty)
    std::string name;    // "finished_level_3"
    std::string params;  // the parameters as a JSON object text
};

// A batch the game's collector queue posts:
//   {"stream": "analytics", "from": 0, "to": 812, "install": "ID", "events": [{line}, ...], ...}
// "from" and "to" are byte offsets into the install's file of that stream; other fields (the attribution
// stream's "app_token" and "environment") are allowed and not kept. The write key may come in the body as
// "write_key" as well as in the X-Write-Key header.
struct CollectBatch {
    std::string install;
    std::string stream;
    uint64_t from = 0;
    uint64_t to = 0;
    std::vector<CollectedEvent> events;
    // The bytes of each event's text as it stands in the body, which the game copies from its file line for
    // line (empty when the body's events can't be told apart that way).
    std::vector<uint64_t> lineBytes;
    std::optional<std::string> writeKey;

    // The batch a body holds, or nullopt with *problem: one short phrase for the answer and the log, which
    // never quotes the write key. Bodies are outside JSON: at most 1 MiB, nested at most 64 deep.
    static std::optional<CollectBatch> parse(std::string_view body, std::string* problem);

    // Install ids: 1 to 64 letters, digits, '-', '_' or '.'; stream names: 1 to 32 lower-case letters,
    // digits or '_'.
    static bool isInstallId(std::string_view text);
    static bool isStreamName(std::string_view text);

    static constexpr size_t maxBodyBytes = 1 << 20;
};
