#pragma once
#include <optional>
#include <string>

class PrefStore;

// The install's own id for our live-ops server: 128 random bits as 32 lower-case hex digits, made at the
// first start that needs it and kept in the store (PrefKey::installId). The bits come from the system's
// entropy source, never from the game's seeded generator, so a run that makes one replays as before.
class InstallId {
  public:
    static constexpr size_t digits = 32;

    // The stored id, or a new one stored now (also in place of a stored text that is no id, with a console
    // line). nullopt, with *error, when no random bits could be had or the store refused the new id.
    static std::optional<std::string> ensure(PrefStore& store, std::string* error);
    // What ensure() makes: exactly `digits` lower-case hex digits.
    static bool isId(const std::string& text);
    // The shown form of a stored id, where output must not depend on it (the headless state).
    static constexpr const char* shown = "<install id>";
};
