/*
 * Pins the names through which the game reaches its preferences, remote settings, scene tags and
 * device classes. Concepts and static_asserts settle at compile time which argument types the
 * accessors accept. The first test compares enum texts and remote defaults with literal tables,
 * and the second writes through Prefs and then reads the same PrefStore directly, to see the key
 * text a value landed under.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "TempDir.h"
#include "game/DeviceClass.h"
#include "game/PrefKey.h"
#include "game/Prefs.h"
#include "game/SceneTag.h"
#include "platform/engine/Log.h"
#include "platform/store/PrefStore.h"
#include "services/RemoteKey.h"
#include "services/RemoteSettings.h"

namespace {

// The game names keys, tags and classes only through their enums: a bare text, or a misspelt name, does not
// compile. These checks state that at compile time instead of keeping a failing build around.
template <class Key>
concept PrefsTakes = requires(Prefs& prefs, Key key) {
    // All three calls must compile for the concept to hold. Nothing in a requires block is
    // executed, so no store is needed.
    prefs.has(key);
    prefs.getInt(key, 0);
    prefs.setString(key, "");
};
// This positive check gives the refusals below their meaning: if one of the calls were renamed,
// the concept would turn false for every type and the refusals would pass without proving
// anything.
static_assert(PrefsTakes<PrefKey>);
static_assert(!PrefsTakes<const char*> && !PrefsTakes<std::string>, "a bare text is no preference key");

template <class Key>
concept RemoteTakes = requires(Key key, RemoteConfigService* remote) {
    RemoteSettings::getData(remote, key);
};
static_assert(RemoteTakes<RemoteKey>);
static_assert(!RemoteTakes<const char*> && !RemoteTakes<std::string>, "a bare text is no remote key");

template <class Tag>
concept TagTakes = requires(const GameObject& obj, Tag tag) {
    hasTag(obj, tag);
};
static_assert(TagTakes<SceneTag>);
static_assert(!TagTakes<const char*>, "a bare text is no scene tag");

// The enum has to be a template parameter: a missing member of a dependent type makes the concept
// false, while writing PrefKey::glod directly would stop the build.
template <class Keys>
concept HasMisspeltGold = requires {
    Keys::glod;
};
static_assert(!HasMisspeltGold<PrefKey>, "a misspelt key names nothing");

// The texts are what players' stores and the remote server hold: a changed text would orphan saved data.
TEST(NamedKeysTest, StoredTextsStayAsTheyAre) {
    // The loop walks this table, not the enum, so a new key is covered once it gets a row here.
    // Enumerator and text may differ: myarmyBackup is stored as myarmy_backup.
    const std::pair<PrefKey, const char*> prefs[] = {
        {PrefKey::savedLevel, "savedLevel"},
        {PrefKey::sessionStart, "sessionStart"},
        {PrefKey::consent, "consent"},
        {PrefKey::rateus, "rateus"},
        {PrefKey::vibration, "vibration"},
        {PrefKey::sound, "sound"},
        {PrefKey::lastOfflineEarningTime, "lastOfflineEarningTime"},
        {PrefKey::gold, "gold"},
        {PrefKey::meleeCreate, "meleeCreate"},
        {PrefKey::fireCreate, "fireCreate"},
        {PrefKey::meleeMaxUp, "meleeMaxUp"},
        {PrefKey::fireMaxUp, "fireMaxUp"},
        {PrefKey::myarmy, "myarmy"},
        {PrefKey::myarmyBackup, "myarmy_backup"},
        {PrefKey::myarmyBackup2, "myarmy_backup_2"},
        {PrefKey::myarmyBackup3, "myarmy_backup_3"},
        {PrefKey::currentRockets, "currentRockets"},
        {PrefKey::intcomp, "intcomp"},
        {PrefKey::rewardedcomp, "rewardedcomp"},
        {PrefKey::rwdCompleted, "rwdCompleted"},
        {PrefKey::playTime, "playTime"},
        {PrefKey::spentGold, "spentGold"},
        {PrefKey::installId, "installId"},
    };
    for (auto [key, text] : prefs) EXPECT_EQ(textOf(key), text);

    // Order counts: row i is compared with the i-th registered setting, so a setting registered in
    // the middle needs its row at the same place.
    const std::pair<const char*, int> remote[] = {
        {"rateus1", 3},
        {"rateus2", 25},
        {"rateus3", 35},
        {"intfreq", 60},
        {"reducefaillevel", 14},
        {"reducestartlevel", 50},
        {"levelvariant", 1},
        {"autolevelvariant", 2},
        {"hybridvariant", 1},
        {"hybridvariantwincount", 6},
        {"rocketon", 1},
        {"rocketstartlevel", 7},
        {"rocketstartup", 1},
        {"offlineearningson", 1},
        {"offlineearningsminutes", 120},
        {"offlineearningval", 150},
        {"offlineearningsnotion", 0},
    };
    // The registered keys, in registration order; the economy's game-side keys follow them.
    std::vector<const RemoteSetting*> registered;
    for (const RemoteSetting& s : remoteSettings)
        if (s.registered) registered.push_back(&s);
    // Ends the test on a mismatch, because the loop below indexes remote by the size of registered
    // and would run past a shorter table.
    ASSERT_EQ(registered.size(), std::size(remote));
    for (size_t i = 0; i < registered.size(); ++i) {
        EXPECT_EQ(registered[i]->text, remote[i].first);
        EXPECT_EQ(registered[i]->builtInDefault, remote[i].second) << remote[i].first;
    }

    EXPECT_EQ(textOf(DeviceClass::badTablet), "badTablet");
    EXPECT_EQ(textOf(DeviceClass::semiBadTablet), "semiBadTablet");
    EXPECT_EQ(textOf(DeviceClass::lowrisk), "lowrisk");
    EXPECT_EQ(textOf(DeviceClass::none), "none");
}

// Prefs writes under the key texts, and the attribution family keeps the event token verbatim.
TEST(NamedKeysTest, PrefsReachTheStoreUnderTheKeyTexts) {
    Log::setEcho(false);
    TempDir dir("namedkeys");
    std::string error;
    std::unique_ptr<PrefStore> store = PrefStore::open(dir / "prefs.db", &error);
    ASSERT_TRUE(store) << error;
    Prefs prefs(*store);

    EXPECT_EQ(prefs.getInt(PrefKey::gold, 50), 50) << "absent";
    prefs.setInt(PrefKey::gold, 75);
    prefs.setString(PrefKey::myarmyBackup, "[1,2]");
    // Read from the store itself: a round trip through Prefs alone would also pass if writing and
    // reading shared the same wrong text.
    EXPECT_EQ(store->getInt("gold"), 75);
    EXPECT_EQ(store->getString("myarmy_backup"), "[1,2]");
    EXPECT_EQ(prefs.getInt(PrefKey::myarmyBackup, 9), 9)
        << "a text where a number is asked reads as the default";
    prefs.remove(PrefKey::gold);
    EXPECT_FALSE(store->has("gold"));

    EXPECT_FALSE(prefs.attributionSent("a1B2c3"));
    prefs.markAttributionSent("a1B2c3");
    EXPECT_TRUE(prefs.attributionSent("a1B2c3"));
    // Differs from the marked token only in the case of the B, so a lookup that folded case would
    // find it.
    EXPECT_FALSE(prefs.attributionSent("a1b2c3"));
    EXPECT_EQ(store->getInt("ADJUSTEVENT_a1B2c3"), 1);
}

}  // namespace
