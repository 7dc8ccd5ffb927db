// Any text read by the content files' one-pass reader and by the general reader: what the one-pass reader
// takes, the general reader must take too and read the same (kinds, numbers to the bit, texts, the last of a
// repeated key). A difference aborts.
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "content/DataTree.h"
#include "platform/json/JsonReader.h"

namespace {

bool same(const DataTree& plain, uint32_t p, const DataTree& general, uint32_t g) {
    const DataTree::Value &a = plain[p], &b = general[g];
    if (a.kind != b.kind || a.truth != b.truth || a.whole != b.whole || a.text != b.text) return false;
    if (std::memcmp(&a.number, &b.number, sizeof a.number) != 0) return false;
    const std::vector<uint32_t> ours = plain.children(p), theirs = general.children(g);
    if (a.kind == DataTree::Kind::list) {
        if (ours.size() != theirs.size()) return false;
        for (size_t i = 0; i < ours.size(); ++i)
            if (!same(plain, ours[i], general, theirs[i])) return false;
        return true;
    }
    // An object: the general reader keeps one member a key, the last written; the one-pass reader finds that.
    for (uint32_t member : ours)
        if (general.find(g, plain[member].key) == DataTree::none) return false;
    for (uint32_t member : theirs) {
        const uint32_t found = plain.find(p, general[member].key);
        if (found == DataTree::none || !same(plain, found, general, member)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(FuzzSupport::text(data, size));
    const JsonLimits limits;
    std::optional<DataTree> plain = DataTree::read(text, limits.maxDepth);
    if (!plain) return 0;
    std::string problem;
    std::optional<nlohmann::json> json = JsonReader::parse(text, limits, &problem);
    if (!json || !same(*plain, 0, DataTree::of(*json), 0)) std::abort();
    return 0;
}
