// A deployment settings file, as --deployment gives it.
#include "FuzzSupport.h"
#include "services/DeploymentSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::string text(FuzzSupport::text(data, size));
    if (!DeploymentSettings::parse(text, "fuzz.json", &error)) FuzzSupport::checkLine(error);
    return 0;
}
