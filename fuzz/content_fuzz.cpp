// One content file replaced by the input (its first byte picks which), then the whole content loaded as the
// game does at start-up: a bad file must give one ContentError line, never another exception or a crash.
#include <array>

#include "FuzzSupport.h"
#include "content/ContentLibrary.h"

namespace {

const std::array<const char*, 5> files = {"units.json", "arena.json", "statues.json", "colors.json",
                                          "ui.json"};

// A copy of the shipped content, made once.
const std::filesystem::path& contentCopy() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path copy = FuzzSupport::scratchDir() / "content";
        std::filesystem::copy(ContentLibrary::defaultDir(), copy, std::filesystem::copy_options::recursive);
        return copy;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::filesystem::path& dir = contentCopy();
    const char* file = files[data[0] % files.size()];
    FuzzSupport::writeFile(dir / file, FuzzSupport::text(data + 1, size - 1));
    std::string error;
    if (!ContentLibrary::load(dir, &error)) FuzzSupport::checkLine(error);
    std::filesystem::copy_file(ContentLibrary::defaultDir() / file, dir / file,
                               std::filesystem::copy_options::overwrite_existing);
    return 0;
}
