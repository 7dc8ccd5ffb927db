// The activated values a run left in remote-config.json, read by the next start and saved over.
#include "FuzzSupport.h"
#include "platform/remoteconfig/RemoteConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::quietLog();
    const std::filesystem::path dataDir = FuzzSupport::scratchDir() / "data";
    const std::filesystem::path served = FuzzSupport::scratchDir() / "served.json";
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    FuzzSupport::writeFile(dataDir / "remote-config.json", FuzzSupport::text(data, size));
    FuzzSupport::writeFile(served, R"({"intfreq": 30})");
    RemoteConfigService service({"file://" + served.string(), dataDir, true, nullptr});
    service.setDefaults({{"intfreq", 60}});
    service.getValue("intfreq");
    service.snapshot();
    // A later save keeps an unreadable copy beside the new one.
    service.fetch(0, [&service](TaskOutcome outcome) {
        if (outcome == TaskOutcome::Completed) service.activate();
    });
    service.settle();
    FuzzSupport::checkLog();
    return 0;
}
