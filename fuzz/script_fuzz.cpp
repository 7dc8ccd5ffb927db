// Script text as a script file or standard input gives it: parsed whole, and every `expect` evaluated
// against a state of the usual shape, as the runner would.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "app/harness/ScriptCommands.h"
#include "app/harness/StateQuery.h"

namespace {

const nlohmann::ordered_json& sampleState() {
    static const nlohmann::ordered_json state = nlohmann::ordered_json::parse(R"({
        "t": 12.5, "frame": 750, "scene": 1, "level": 3, "gold": 1250, "fightStarted": false,
        "my": [{"id": 3, "cell": "02", "life": 40.5, "name": "ally1"}, {"id": 1001, "cell": "14"}],
        "enemy": [], "screen": {"w": 1080, "h": 1920},
        "ui": {"levelTxt": {"visible": true, "text": "LEVEL 3"}, "length": {"visible": false, "text": ""}},
        "prefs": {"gold": 1250, "name": "Zed", "": "empty key"},
        "remote": {"intfreq": "60"}, "log": ["a", "b"]
    })");
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::optional<Script> script = Script::parse(FuzzSupport::text(data, size), &error);
    if (!script) {
        FuzzSupport::checkLine(error);
        return 0;
    }
    for (const ScriptStep& step : script->steps()) {
        FuzzSupport::checkLine(step.where());
        if (step.command->name != "expect") continue;
        std::string why;
        StateQuery::holds(sampleState(), step.args.words.at(0), step.args.words.at(1), step.args.text, &why);
        FuzzSupport::checkLine(why);
    }
    return 0;
}
