#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "economy/GoldManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/SpinManager.h"
#include "platform/widgets/Text.h"
#include "services/RemoteSettings.h"
#include "ui/GameButtonManager.h"

namespace {

// The economy's numbers as remote settings: what a server sends changes the price, payment or gift it
// names, from the start after the fetch; with nothing sent the game's own numbers hold.
class EconomySettingsTest : public GameFixture {
  public:  // for the cases' observers
    using GameFixture::army;
    using GameFixture::store;

    // The game's second start after the server answered `sent` (the first start fetched and activated it).
    void startWith(const std::vector<std::pair<std::string, std::string>>& sent) {
        launch();
        for (const auto& [key, value] : sent) setRemote(key, value);
        reachLevel();
        restartGame();
        reachLevel();
    }
    GoldManager& gold() { return *gm().managers().goldManager; }
    GameButtonManager& buttons() { return *gm().managers().gameButtonManager; }
    OfflineEarningManager& offline() { return *gm().managers().offlineEarningManager; }

    void counters(int32_t melee, int32_t fire) {
        army().increaseCreate(FamilyId::melee, melee - army().stock(FamilyId::melee).created);
        army().increaseCreate(FamilyId::ranged, fire - army().stock(FamilyId::ranged).created);
        gold().setCosts();
    }
    int32_t goldGainedBy(const std::function<void()>& payment) {
        const int32_t before = gold().balance();
        payment();
        return gold().balance() - before;
    }
    // The victory wheel turned so that the segment at `place` (1 to 9, clockwise from the top) is under the
    // marker: its label and what a claim there pays, as a multiple of the base reward.
    std::pair<std::string, int32_t> wheelPlace(int place) {
        buttons().showVictoryPanel();
        wait(0.7);
        SpinManager& wheel = *buttons().parts().victoryPanel->getComponentInChildren<SpinManager>();
        GameObject* segment = wheel.spinner()->find("segment" + std::to_string(place));
        wheel.spinner()->transform().setLocalRotation(-segment->transform().localRotation());
        const std::string label = segment->find("label")->getComponent<Text>()->text();
        return {label, wheel.amountUnderMarker() / wheel.baseReward()};
    }
};

struct SettingCase {
    const char* key;
    const char* sent;
    int32_t baseline;  // with nothing sent
    int32_t changed;   // with the value sent
    std::function<int32_t(EconomySettingsTest&)> observe;
};

}  // namespace

TEST_F(EconomySettingsTest, EachSettingChangesItsOwnNumber) {
    auto victory = [](int32_t melee, int32_t fire) {
        return [=](EconomySettingsTest& t) {
            t.counters(melee, fire);
            return t.gold().getLevelEndEarn();
        };
    };
    auto defeat = [](int32_t melee, int32_t fire) {
        return [=](EconomySettingsTest& t) {
            t.counters(melee, fire);
            return t.gold().getLevelFailEarn();
        };
    };
    const std::vector<SettingCase> cases = {
        {"goldstart", "500", 50, 500,
         [](EconomySettingsTest& t) {
             t.store().deleteKey("gold");  // a first run's balance
             t.gold().init();
             return t.gold().balance();
         }},
        {"pricestep", "70", 150, 210,
         [](EconomySettingsTest& t) {
             t.counters(3, 1);
             return t.gold().cost(FamilyId::melee);
         }},
        {"winfloor", "120", 100, 120, victory(1, 1)},
        {"winthreshold", "100", 100, 33, victory(1, 1)},
        {"windivisor", "2", 200, 300, victory(9, 3)},
        {"failfloor", "70", 50, 70, defeat(1, 1)},
        {"failthreshold", "40", 50, 16, defeat(1, 1)},
        {"faildivisor", "5", 150, 90, defeat(9, 3)},
        {"adfighters", "3", 2, 3,
         [](EconomySettingsTest& t) {
             const auto before = static_cast<int32_t>(t.army().playerFighters().size());
             t.buttons().adActionAfterAd(FamilyId::melee);
             return static_cast<int32_t>(t.army().playerFighters().size()) - before;
         }},
        {"offlinemult", "5", 200, 500,
         [](EconomySettingsTest& t) {
             t.counters(1, 1);
             return t.goldGainedBy([&] { t.offline().claimOfflineEarningNormal(); });
         }},
        {"offlineadmult", "6", 400, 600,
         [](EconomySettingsTest& t) {
             t.counters(1, 1);
             return t.goldGainedBy([&] { t.offline().claimOfflineEarningAfterAd(); });
         }},
        {"wheel3", "7", 3, 7, [](EconomySettingsTest& t) { return t.wheelPlace(3).second; }},
        {"wheel9", "11", 5, 11, [](EconomySettingsTest& t) { return t.wheelPlace(9).second; }},
    };
    startWith({});
    for (const SettingCase& c : cases)
        EXPECT_EQ(c.observe(*this), c.baseline) << c.key << " with nothing sent";
    EXPECT_FALSE(state()["remote"].contains("pricestep")) << "an unsent economy key is not listed";
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.sent);
        startWith({{c.key, c.sent}});
        EXPECT_EQ(c.observe(*this), c.changed);
        EXPECT_EQ(state()["remote"][c.key], std::stoi(c.sent));
        TearDown();
    }
}

// The figure drawn on a segment follows its setting each time the panel opens, and the claim pays it.
TEST_F(EconomySettingsTest, TheWheelRelabelsItsSegmentsWithTheMultipliersInForce) {
    startWith({});
    EXPECT_EQ(wheelPlace(1), (std::pair<std::string, int32_t>{"x1", 1}));
    startWith({{"wheel1", "8"}, {"wheel6", "12"}});
    EXPECT_EQ(wheelPlace(1), (std::pair<std::string, int32_t>{"x8", 8}));
    buttons().hideVictoryPanel();
    EXPECT_EQ(wheelPlace(6), (std::pair<std::string, int32_t>{"x12", 12}));
    EXPECT_EQ(wheelPlace(2), (std::pair<std::string, int32_t>{"x2", 2})) << "an unsent place keeps its own";
}

TEST_F(EconomySettingsTest, TheAdButtonTellsHowManyFightersItGives) {
    startWith({{"adfighters", "4"}});
    buttons().refreshCharacterButtons();
    EXPECT_EQ(buttons().buttonsOf(FamilyId::melee).ad->find("label")->getComponent<Text>()->text(), "4×");
    EXPECT_EQ(buttons().buttonsOf(FamilyId::ranged).ad->find("label")->getComponent<Text>()->text(), "4×");
}

// A sent value beyond its range is read as the nearer end, and the console says so once, however often
// it is read.
TEST_F(EconomySettingsTest, AValueOutOfRangeIsHeldAtItsEndWithOneLogLine) {
    struct Range {
        const char* key;
        const char* sent;
        int32_t read;
        const char* line;
    };
    for (Range r :
         {Range{"windivisor", "0", 1, "remote settings: \"windivisor\" 0 is outside 1..100; 1 is used"},
          Range{"adfighters", "40", 15, "remote settings: \"adfighters\" 40 is outside 1..15; 15 is used"},
          Range{"pricestep", "-50", 1,
                "remote settings: \"pricestep\" -50 is outside 1..1000000; 1 is used"}}) {
        SCOPED_TRACE(r.key);
        startWith({{r.key, r.sent}});
        std::vector<std::string> lines = takeLog();
        for (int i = 0; i < 3; ++i) {
            counters(9, 3);
            gold().getLevelEndEarn();
            buttons().refreshCharacterButtons();
        }
        for (const std::string& line : takeLog()) lines.push_back(line);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), r.line), 1);
        const RemoteKey key = r.key == std::string("windivisor")   ? RemoteKey::windivisor
                              : r.key == std::string("adfighters") ? RemoteKey::adfighters
                                                                   : RemoteKey::pricestep;
        EXPECT_EQ(RemoteSettings::getData(engine(), key), r.read);
        TearDown();
    }
}
