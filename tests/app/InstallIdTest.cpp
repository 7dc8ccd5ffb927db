#include "app/runtime/InstallId.h"

#include <gtest/gtest.h>

#include <set>

#include "TempDir.h"
#include "platform/engine/Log.h"
#include "platform/store/PrefStore.h"

namespace {

// The id is made once and kept; a stored text that is no id (edited, or of another shape) is replaced, with
// a line, since the server would refuse it; two installs never share one.
TEST(InstallIdTest, MadeOnceKeptAndReplacedWhenTheStoreHoldsNoId) {
    TempDir dir("install-id");
    std::string problem;
    std::unique_ptr<PrefStore> store = PrefStore::open(dir / "prefs.db", &problem);
    ASSERT_TRUE(store) << problem;
    const std::optional<std::string> id = InstallId::ensure(*store, &problem);
    ASSERT_TRUE(id) << problem;
    EXPECT_TRUE(InstallId::isId(*id)) << *id;
    EXPECT_EQ(store->getString("installId"), *id);
    EXPECT_EQ(InstallId::ensure(*store, &problem), id);

    Log::take();
    for (const char* notAnId :
         {"", "0123", "0123456789ABCDEF0123456789abcdef", "g123456789abcdef0123456789abcdef"}) {
        ASSERT_TRUE(store->setString("installId", notAnId));
        const std::optional<std::string> fresh = InstallId::ensure(*store, &problem);
        ASSERT_TRUE(fresh) << problem;
        EXPECT_TRUE(InstallId::isId(*fresh)) << notAnId;
        EXPECT_EQ(store->getString("installId"), *fresh);
    }
    ASSERT_TRUE(store->setInt("installId", 7));
    EXPECT_TRUE(InstallId::isId(InstallId::ensure(*store, &problem).value_or("")));
    const std::vector<std::string> lines = Log::take();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "*** stored \"installId\" is no install id; a new one takes its place");

    std::set<std::string> ids;
    for (int i = 0; i < 64; ++i) {
        store->deleteKey("installId");
        ids.insert(InstallId::ensure(*store, &problem).value_or(""));
    }
    EXPECT_EQ(ids.size(), 64u) << "random, not one seed's";
}

}  // namespace
