// An answer of the remote-config server (served from a file, as headless runs do): fetched, activated,
// read back and saved, then the saved copy read by the next start.
#include "FuzzSupport.h"
#include "platform/engine/DateTime.h"
#include "platform/remoteconfig/RemoteConfigService.h"

namespace {

RemoteConfigService::Options optionsFor(const std::string& url, const std::filesystem::path& dataDir) {
    return {url, dataDir, true, [] { return DateTime::fromFields(2026, 6, 1, 10, 0, 0); }};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::quietLog();
    const std::filesystem::path answer = FuzzSupport::scratchDir() / "answer.json";
    const std::filesystem::path dataDir = FuzzSupport::scratchDir() / "data";
    std::filesystem::remove_all(dataDir);
    FuzzSupport::writeFile(answer, FuzzSupport::text(data, size));
    {
        RemoteConfigService service(optionsFor("file://" + answer.string(), dataDir));
        service.setDefaults({{"intfreq", 60}, {"rocketon", 1}});
        service.fetch(0, [&service](TaskOutcome outcome) {
            if (outcome == TaskOutcome::Completed) service.activate();
        });
        service.settle();
        service.getValue("intfreq");
        service.snapshot();
    }
    RemoteConfigService later(optionsFor("", dataDir));
    later.getValue("intfreq");
    later.snapshot();
    FuzzSupport::checkLog();
    return 0;
}
