/*
 * Tests content loading from two sides. Copies of the data directory with one file damaged must be
 * refused, with a single line that names the file and, where one is at fault, the field. The
 * shipped data itself must load and keep the rules the catalogues rest on: ids by position, steady
 * growth in worth, distinct looks and a rocket id outside both lists. The damaged cases go through
 * DataCopy, which changes a parsed file, replaces its text or removes it before
 * ContentLibrary::load is called on the copy. A refused load gives an empty pointer and fills the
 * error string.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "army/FighterFamily.h"
#include "content/ContentLibrary.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// A copy of the shipped data with one file changed.
class DataCopy {
  public:
    DataCopy() { fs::copy(ContentLibrary::defaultDir(), dir_, fs::copy_options::recursive); }

    // Parses the file, lets the change work on the tree and writes the result back. The input
    // stream is a temporary that is closed at the end of its statement, before the output stream
    // truncates the same file.
    void edit(const std::string& file, const std::function<void(Json&)>& change) {
        Json j = Json::parse(std::ifstream(dir_ / file));
        change(j);
        std::ofstream(dir_ / file) << j.dump(1);
    }
    // Replaces the whole text without parsing it, so it can leave behind what edit cannot: a file
    // that is not JSON.
    void write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }
    void remove(const std::string& file) { fs::remove(dir_ / file); }
    const fs::path& dir() const { return dir_; }

  private:
    // Must stay declared before dir_: members are initialised in order of declaration, and dir_ is
    // built from this one.
    TempDir temp_{"content"};
    const fs::path dir_ = temp_ / "data";
};

// One row of the table of damaged files. The name becomes part of the test's name, so it has to be
// unique and may not hold spaces or punctuation.
struct BadData {
    const char* name;
    const char* file;
    std::function<void(Json&)> change;  // empty: the file is removed
    const char* message;
};

// The plain TESTs further down share this name but do not use the class. The rows are registered
// under the prefix "Files/", which keeps the two groups apart.
class ContentValidationTest : public ::testing::TestWithParam<BadData> {};

TEST_P(ContentValidationTest, StopsWithOneLineNamingFileAndField) {
    DataCopy data;
    if (GetParam().change)
        data.edit(GetParam().file, GetParam().change);
    else
        data.remove(GetParam().file);
    std::string error;
    EXPECT_FALSE(ContentLibrary::load(data.dir(), &error));
    // Looks for the message anywhere in the error, so a row may give just its fixed beginning, as
    // "must be one of" does without the list of shapes.
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// In the changes below a braced list such as {"laser"} or {1} becomes a JSON array of one element,
// hence gear[0] in one message and a centre one number short of a pair. ThirteenStatues erases
// from index 13 to the end, which leaves 13 entries, one below the least number allowed.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentValidationTest,
    ::testing::Values(
        BadData{"MissingUnits", "units.json", nullptr, "content: units.json: cannot read the file"},
        BadData{"MissingUi", "ui.json", nullptr, "content: ui.json: cannot read the file"},
        BadData{"AttackNotANumber", "units.json",
                [](Json& j) { j["melee"]["levels"][3]["attack"] = "strong"; },
                "content: units.json: field melee.levels[3].attack must be a whole number"},
        BadData{"FiveBarrels", "units.json", [](Json& j) { j["ranged"]["levels"][0]["barrels"] = 5; },
                "content: units.json: field ranged.levels[0].barrels must be from 1 to 4"},
        BadData{"LifeMissing", "units.json", [](Json& j) { j["ranged"]["levels"][2].erase("life"); },
                "content: units.json: field ranged.levels[2].life is missing"},
        BadData{"UnknownGear", "units.json", [](Json& j) { j["melee"]["levels"][0]["gear"] = {"laser"}; },
                "content: units.json: field melee.levels[0].gear[0] names no known part"},
        BadData{"NoLevels", "units.json", [](Json& j) { j["melee"]["levels"] = Json::array(); },
                "content: units.json: field melee.levels must hold at least 1 entries"},
        BadData{"BadTeamColour", "units.json", [](Json& j) { j["teams"]["enemy"] = "red"; },
                "content: units.json: field teams.enemy must be a colour"},
        BadData{"RocketIdOfACatalogueRecord", "units.json", [](Json& j) { j["rocket"]["id"] = 3; },
                "content: units.json: field rocket.id must be an id no catalogue record has"},
        BadData{"RocketIdOfARangedRecord", "units.json",
                [](Json& j) {
                    // Ranged ids are 1000 plus the position, so 1001 belongs to the second ranged
                    // record. Turning isMelee off makes the rocket ranged as well, so the clash is
                    // with a record of its own kind.
                    j["rocket"]["id"] = 1001;
                    j["rocket"]["isMelee"] = false;
                },
                "content: units.json: field rocket.id must be an id no catalogue record has"},
        BadData{"RocketNotAtALastLevel", "units.json", [](Json& j) { j["rocket"]["id"] = -1; },
                "content: units.json: field rocket.id must count as a last level of its kind"},
        BadData{"NoColourTemplates", "colors.json", [](Json& j) { j["templates"] = Json::array(); },
                "content: colors.json: field templates must hold at least 1 entries"},
        BadData{"ThirteenStatues", "statues.json",
                [](Json& j) { j["statues"].erase(j["statues"].begin() + 13, j["statues"].end()); },
                "content: statues.json: field statues must hold at least 14 entries"},
        BadData{"StatuePartWithoutSize", "statues.json",
                [](Json& j) { j["statues"][4]["parts"][0].erase("size"); },
                "content: statues.json: field statues[4].parts[0].size is missing"},
        BadData{"UnknownShape", "arena.json",
                [](Json& j) { j["decorations"][0]["parts"][0]["shape"] = "blob"; },
                "content: arena.json: field decorations[0].parts[0].shape must be one of"},
        BadData{"GridCentreNotAPair", "arena.json", [](Json& j) { j["grids"]["player"]["centre"] = {1}; },
                "content: arena.json: field grids.player.centre must be a pair of numbers"},
        BadData{"BordersReversed", "arena.json",
                [](Json& j) {
                    // Both entries are proper numbers and make a pair, so the order of 9 before -9
                    // is the one thing left to refuse.
                    j["borders"]["y"] = {9, -9};
                },
                "content: arena.json: field borders.y must go from bottom to top"},
        BadData{"StartButtonMissing", "ui.json", [](Json& j) { j["boxes"].erase("startFightButton"); },
                "content: ui.json: field boxes.startFightButton is missing"},
        BadData{"TextNotAText", "ui.json", [](Json& j) { j["texts"]["victory"] = 1; },
                "content: ui.json: field texts.victory must be a text"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ContentValidationTest, MalformedJsonNamesTheFile) {
    DataCopy data;
    // The text is 15 characters long, so column 16 is the place just past its end, where the
    // parser still expects an array element or a bracket.
    data.write("statues.json", "{ \"statues\": [ ");
    std::string error;
    EXPECT_FALSE(ContentLibrary::load(data.dir(), &error));
    // rfind with position 0 can match at the start alone, so this asks for a prefix, unlike the
    // looser find in the table test.
    EXPECT_EQ(error.rfind("content: statues.json: not valid JSON (line 1, column 16)", 0), 0u) << error;
}

// Texts the JSON parser itself would choke on (a number no double holds, nesting that would overflow the
// stack, a huge file, a huge name) get the same kind of line, of ordinary length.
TEST(ContentValidationTest, HostileTextsGiveOneShortLineNamingFileAndField) {
    // The marker includes its quotes, just as dump writes them. Replacing it takes the quotes away
    // too, so raw can be a bare number or a bracket.
    const std::string marker = "\"@@\"";
    const struct {
        const char* file;
        std::function<void(Json&)> change;  // sets a field to "@@", replaced by `raw` in the text
        // Goes into the text after the dump, because a Json value cannot carry something like
        // 1e400: the library writes a number that is not finite as null.
        std::string raw;
        // The start the error must have. It ends early where a row does not fix the rest, as after
        // the first letters of a name of 500,000.
        std::string message;
    } cases[] = {
        {"units.json", [](Json& j) { j["melee"]["levels"][3]["attack"] = "@@"; }, "1e400",
         "content: units.json: field melee.levels[3].attack is a number beyond the range of a double"},
        {"arena.json", [](Json& j) { j["camera"]["orthographicSize"] = "@@"; }, "-2e308",
         "content: arena.json: field camera.orthographicSize is a number beyond the range of a double"},
        {"statues.json", [](Json& j) { j["statues"][2]["parts"] = "@@"; },
         std::string(100'000, '[') + std::string(100'000, ']'),
         "content: statues.json: field statues[2].parts[0][0][0]"},
        {"ui.json", [](Json& j) { j["texts"]["victory"] = "@@"; }, "\"" + std::string(2'000'000, 'v') + "\"",
         "content: ui.json: the file "},
        {"units.json", [](Json& j) { j["melee"]["levels"][0]["gear"] = {"@@"}; },
         "\"" + std::string(500'000, 'g') + "\\u0000\"",
         "content: units.json: field melee.levels[0].gear[0] names no known part \"ggggg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        DataCopy data;
        data.edit(c.file, c.change);
        std::ifstream in(data.dir() / c.file);
        // The whole file is held in memory before it is written again, since opening it for output
        // empties it.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Relies on the change having planted the marker. Without it find would return npos and
        // replace would throw out_of_range.
        text.replace(text.find(marker), marker.size(), c.raw);
        data.write(c.file, text);
        std::string error;
        EXPECT_FALSE(ContentLibrary::load(data.dir(), &error));
        // Failure output is cut to 300 characters, so an error that wrongly quotes a huge value
        // does not flood the log.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error.substr(0, 300);
        // The inserted texts run to about 2,000,000 characters, so the bound holds only if the
        // loader shortens what it quotes.
        EXPECT_LT(error.size(), 400u) << error.substr(0, 300);
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // The long gear name ends in an escaped zero character, which the parser turns into a real
        // one. It would cut the message short wherever it is read as a C string.
        EXPECT_EQ(error.find('\0'), std::string::npos);
    }
}

// ---- the shipped catalogue
// ----------------------------------------------------------------------------------

class ShippedContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        content_ = ContentLibrary::load(ContentLibrary::defaultDir(), &error);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests below use
        // content_ without checking it.
        ASSERT_TRUE(content_) << error;
    }
    // What one fighter is worth in a fight: the square root of damage per second times life, so that two
    // fighters of one level match one fighter of twice the worth.
    static double worth(const CatalogueEntry& c) {
        // Seconds between strikes: a fixed 0.8 for melee, the record's own pause for ranged, and
        // 1.0 where that pause is zero or less, which also avoids a division by zero.
        double interval = c.family == FamilyId::melee ? 0.8 : (c.timeBtwBullets > 0 ? c.timeBtwBullets : 1.0);
        // A record without barrels counts as having one, so the integer division below is defined.
        int barrels = c.barrelCount > 0 ? c.barrelCount : 1;
        // The attack is shared among the barrels in whole numbers and the remainder is lost: 10
        // over 3 barrels gives 3 each, so 9 per volley.
        double perVolley =
            c.family == FamilyId::melee ? c.attack : static_cast<double>((c.attack / barrels) * barrels);
        // For a melee fighter with attack 40 and life 200 this is the root of 50 * 200, which is
        // 100. Two of them have twice the damage and twice the life, so four times the product and
        // a worth of 200.
        return std::sqrt(perVolley / interval * c.life);
    }
    std::unique_ptr<ContentLibrary> content_;
};

TEST_F(ShippedContentTest, CataloguesHaveSixteenLevelsWithIdsByPosition) {
    const UnitCatalogueData& u = content_->units();
    ASSERT_GE(u.levels(FamilyId::melee).size(), 16u);
    ASSERT_GE(u.levels(FamilyId::ranged).size(), 16u);
    for (size_t p = 0; p < u.levels(FamilyId::melee).size(); ++p) {
        // Melee ids are the bare position from 0, so an id can be used to find its level directly.
        EXPECT_EQ(u.levels(FamilyId::melee)[p].record.id, static_cast<int>(p));
        EXPECT_EQ(u.levels(FamilyId::melee)[p].record.family, FamilyId::melee);
        EXPECT_FALSE(u.levels(FamilyId::melee)[p].record.isRocket);
    }
    for (size_t p = 0; p < u.levels(FamilyId::ranged).size(); ++p) {
        // Ranged ids start at 1000, so position 3 has id 1003. The two ranges stay apart as long
        // as melee has no more than 1000 levels.
        EXPECT_EQ(u.levels(FamilyId::ranged)[p].record.id, 1000 + static_cast<int>(p));
        EXPECT_EQ(u.levels(FamilyId::ranged)[p].record.family, FamilyId::ranged);
        EXPECT_GE(u.levels(FamilyId::ranged)[p].record.barrelCount, 1);
    }
}

TEST_F(ShippedContentTest, OneFighterOfTheNextLevelIsWorthAboutTwo) {
    for (const auto* kind :
         {&content_->units().levels(FamilyId::melee), &content_->units().levels(FamilyId::ranged)})
        for (size_t p = 0; p + 1 < kind->size(); ++p) {
            // Neighbours are compared within one kind. A level worth 100 must be followed by one
            // worth from 160 to 250, a band round the doubling that merging two equal fighters
            // would suggest.
            double ratio = worth((*kind)[p + 1].record) / worth((*kind)[p].record);
            EXPECT_GE(ratio, 1.6) << (*kind)[p + 1].title;
            EXPECT_LE(ratio, 2.5) << (*kind)[p + 1].title;
        }
}

TEST_F(ShippedContentTest, RocketIdIsUnknownToBothCataloguesAndALastLevel) {
    const UnitCatalogueData& u = content_->units();
    const CatalogueEntry& r = u.rocket.record;
    EXPECT_TRUE(r.isRocket);
    for (const auto* kind : {&u.levels(FamilyId::melee), &u.levels(FamilyId::ranged)})
        for (const UnitLevel& l : *kind) EXPECT_NE(l.record.id, r.id);
    // The length is that of the catalogue of the rocket's own family, because isLastLevel judges
    // an id by its family and that length.
    auto length = static_cast<int32_t>(u.levels(r.family).size());
    EXPECT_TRUE(isLastLevel(r.id, familyOf(r.family), length));
}

TEST_F(ShippedContentTest, EveryLevelLooksDistinctAndGrowsWithItsLevel) {
    for (const auto* kind :
         {&content_->units().levels(FamilyId::melee), &content_->units().levels(FamilyId::ranged)}) {
        // The sets are made anew for each kind and drop duplicates, so a set as large as the
        // catalogue proves that no two levels of that kind match. A melee and a ranged level may
        // still share a colour.
        std::set<std::tuple<float, float, float>> bodies;
        std::set<std::string> looks;
        for (size_t p = 0; p < kind->size(); ++p) {
            const UnitLevel& l = (*kind)[p];
            bodies.insert({l.body.r, l.body.g, l.body.b});
            // A hull "box" with 2 barrels and gear a and b gives "box2,a,b". The same gear in
            // another order counts as another look.
            std::string look = l.hull + std::to_string(l.record.barrelCount);
            for (const std::string& g : l.gear) look += "," + g;
            looks.insert(look);
            // The first level has no predecessor. From the second on the scale must grow strictly,
            // so equal sizes fail as well.
            if (p > 0) {
                EXPECT_GT(l.scale, (*kind)[p - 1].scale) << l.title;
            }
        }
        EXPECT_EQ(bodies.size(), kind->size());
        EXPECT_EQ(looks.size(), kind->size());
    }
}

TEST_F(ShippedContentTest, StagesHaveFourteenDistinctStatuesAndEightColourTemplates) {
    const ArenaLook& a = content_->arena();
    EXPECT_GE(a.statues.size(), 14u);
    std::set<std::string> names;
    for (const StatueLook& s : a.statues) names.insert(s.name);
    // Compares names alone: two statues built from the same parts under different names would
    // pass.
    EXPECT_EQ(names.size(), a.statues.size());
    EXPECT_GE(a.colorTemplates.size(), 8u);
}

}  // namespace
