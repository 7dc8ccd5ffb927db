/*
 * Checks how the lab's command line becomes a sweep, a list of numbered jobs, and how its result
 * rows and shard folders are read back. Most tests go through parse() and look at the options or
 * the refusal text; some pass the options on to LabSweep::of to see what the sweep records about
 * itself. Others run the whole command through App::run with string streams, so exit codes and
 * printed text are checked without a process. The merge tests write small shard folders first and
 * then join them. The write-key test changes the process environment, so its steps depend on their
 * order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"

#include "app/App.h"
#include "lab/LabOptions.h"
#include "lab/LabRow.h"
#include "lab/LabSweep.h"

namespace {

// An empty result means the arguments were refused, and the reason is then in error. Tests reuse
// one string for several calls, so it is worth reading only right after a refusal.
std::optional<LabOptions> parse(std::vector<std::string> args, std::string* error) {
    return LabOptions::parse(args, error);
}

TEST(LabOptionsTest, ASweepIsEveryCombinationTimesEverySeedNumberedWithTheLastSettingFastest) {
    std::string error;
    auto o =
        parse({"--levels", "5-60", "--seeds", "3", "--policy", "ranged-first", "--set", "levelvariant=1,2",
               "--set", "hybridvariant=0,1,5", "--jobs", "2", "--out", "x", "--rocket", "off"},
              &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->firstLevel, 5);
    EXPECT_EQ(o->lastLevel, 60);
    EXPECT_EQ(o->policy, "ranged-first");
    EXPECT_FALSE(o->rocket);
    // Two values times three values times three seeds make 18 jobs, numbered 0 to 17.
    EXPECT_EQ(o->jobCount(), 2 * 3 * 3);
    EXPECT_EQ(o->settingsLabel(0), "levelvariant=1 hybridvariant=0");
    EXPECT_EQ(o->seedOf(0), 1u);
    EXPECT_EQ(o->seedOf(2), 3u);
    EXPECT_EQ(o->settingsLabel(3), "levelvariant=1 hybridvariant=1");
    // A job number is combination * seeds + seed index. Job 17 is 5 * 3 + 2, so combination 5 with
    // the third seed; with the last setting fastest, combination 5 is the second levelvariant and
    // the third hybridvariant.
    EXPECT_EQ(o->settingsLabel(17), "levelvariant=2 hybridvariant=5");

    auto plain = parse({}, &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->settingsLabel(0), "defaults");
    // Without a --set there is a single combination, labelled "defaults", so the jobs are just the
    // seeds.
    EXPECT_EQ(plain->jobCount(), plain->seeds);
}

TEST(LabOptionsTest, RewardedIsAChanceWithOnAndOffAsOneAndZeroAndTheSweepSaysSoAsBefore) {
    struct Case {
        const char* value;
        double chance;
        nlohmann::json described;
    };
    // The JSON type matters here: nlohmann's true does not equal the number 1. A chance of one or
    // zero must be described as a boolean even when typed as "1", while 0.3 stays a number.
    const Case cases[] = {{"on", 1, true}, {"off", 0, false}, {"1", 1, true}, {"0.3", 0.3, 0.3}};
    for (const Case& c : cases) {
        std::string error;
        auto o = parse({"--rewarded", c.value, "--session", "5", "--churn", "4"}, &error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->rewarded, c.chance) << c.value;
        EXPECT_EQ(LabSweep::of(*o).description.at("rewarded"), c.described) << c.value;
        EXPECT_EQ(o->sessionLevels, 5);
        EXPECT_EQ(o->churnLosses, 4);
    }
    std::string error;
    auto plain = parse({}, &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->sessionLevels, 0);
    // With no session length given the key has to be absent from the description, not present as
    // 0.
    EXPECT_FALSE(LabSweep::of(*plain).description.contains("sessionLevels"));
}

TEST(LabOptionsTest, ATuneSearchesItsSetsWithTheGamesOwnValuesAmongThem) {
    std::string error;
    auto o = parse({"tune", "--set", "levelvariant=2,3", "--target", "firstwin(1-10)>=0.8", "--shard", "2/4"},
                   &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->tune);
    ASSERT_EQ(o->sets.size(), 1u);
    // Only 2 and 3 were asked for; the game's own value 1 is added, so a tune can compare its
    // candidates with the unchanged game.
    EXPECT_EQ(o->sets[0].values, (std::vector<int32_t>{1, 2, 3}));  // 1: the built-in table
    EXPECT_EQ(LabSweep::of(*o).description.at("targets"), nlohmann::json({"firstwin(1-10)>=0.8"}));
    auto plain = parse({"tune", "--target", "tries(11-60).p90<=5"}, &error);
    ASSERT_TRUE(plain) << error;
    // With no --set a tune brings its own sets, here 4 * 3 * 3 = 36 combinations.
    ASSERT_EQ(plain->combinationCount(), 4 * 3 * 3);
    int defaults = 0;
    // c * seeds is the first job of combination c, so each combination's label is looked at once.
    // A count of 0 would mean the game's own values are not searched, 2 that they are played
    // twice.
    for (int c = 0; c < plain->combinationCount(); ++c)
        defaults +=
            plain->settingsLabel(c * plain->seeds) == "levelvariant=1 reducefaillevel=14 reducestartlevel=50";
    EXPECT_EQ(defaults, 1);
}

TEST(LabOptionsTest, ShardsSplitTheJobsWithoutGapOrOverlap) {
    std::string error;
    // One counter per job. Its size must match the --seeds 10 below, because the job number
    // indexes it directly.
    std::vector<int> owner(10, 0);
    for (int k = 1; k <= 3; ++k) {
        auto o = parse({"--seeds", "10", "--shard", std::to_string(k) + "/3"}, &error);
        ASSERT_TRUE(o) << error;
        for (int j = 0; j < o->jobCount(); ++j)
            if (o->inShard(j)) ++owner[static_cast<size_t>(j)];
    }
    // A 0 here would be a job no shard plays, a 2 or 3 a job played by several shards.
    for (int count : owner) EXPECT_EQ(count, 1);
}

// A command line and a piece of the message it must be refused with. The args must not be empty,
// since the failure output reads the first one.
struct BadLab {
    std::vector<std::string> args;
    const char* problem;
};

TEST(LabOptionsTest, BadFlagsAreRefusedWithTheReason) {
    // Two cases need care when edited. The flag with a NUL inside gives its length, 6, because a
    // plain literal would end at the NUL. The "lu\x01" literal is closed before "cky" because c is
    // a hex digit and would otherwise be taken into the escape.
    const BadLab cases[] = {
        {{"--levels", "0-5"}, "--levels wants A-B"},
        {{"--levels", "9-3"}, "--levels wants A-B"},
        {{"--levels", "a-b"}, "--levels wants A-B"},
        {{"--seeds", "0"}, "--seeds wants"},
        {{"--policy", "lucky"}, "'lucky' is not a policy (greedy-merge, random, ranged-first, arrange)"},
        {{"--set", "levelvariant"}, "--set wants KEY=V1,V2"},
        {{"--set", "nosuchkey=1"}, "'nosuchkey' is not a remote setting"},
        {{"--set", "levelvariant=1,x"}, "'x' is not a whole number"},
        {{"--set", "levelvariant=1,"}, "'' is not a whole number"},
        {{"--set", "levelvariant=3000000000"}, "not a whole number"},
        {{"--set", "levelvariant=1", "--set", "levelvariant=2"}, "given twice"},
        {{"--jobs", "0"}, "--jobs wants"},
        {{"--shard", "4/3"}, "--shard wants K/N"},
        {{"--shard", "2"}, "--shard wants K/N"},
        {{"--rocket", "maybe"}, "--rocket wants on or off"},
        {{"--rewarded", "1.5"}, "--rewarded wants on, off or a chance from 0 to 1"},
        {{"--rewarded", "sometimes"}, "--rewarded wants on, off or a chance from 0 to 1"},
        {{"--rewarded", "nan"}, "--rewarded wants on, off or a chance from 0 to 1"},
        {{"--session", "-1"}, "--session wants the levels of a session"},
        {{"--break", "soon"}, "--break wants the hours between two sessions"},
        {{"--churn", "0"}, "--churn wants the losses in a row"},
        {{"tune"}, "lab tune needs at least one --target"},
        {{"--target", "firstwin(1-10)>=0.8"}, "--target belongs to lab tune"},
        {{"tune", "--target", "luck(1)>=1"}, "'luck' is no metric"},
        {{"--seeds"}, "--seeds needs a value"},
        {{"--fast"}, "unknown flag '--fast'"},
        // Words from the command line are shown escaped and cut short.
        {{std::string("--f\0st", 6) + std::string(10'000, 'x')}, "unknown flag '--f\\x00stxxxx"},
        {{"--policy",
          "lu\x01"
          "cky" +
              std::string(10'000, 'y')},
         "'lu\\x01ckyyyyy"},
        {{"merge", "a"}, "lab merge needs --out DIR"},
        {{"merge", "--out", "x"}, "needs the folders of the shards"},
        {{"merge", "--out", "x", "--seeds", "2", "a"}, "lab merge takes --out DIR"},
    };
    for (const BadLab& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.args.front().substr(0, 40);
        EXPECT_NE(error.find(c.problem), std::string::npos) << error.substr(0, 300);
        // The two long cases carry 10,000 filler characters, so this bound fails if a message
        // repeats its argument in full.
        EXPECT_LT(error.size(), 600u);
    }
}

// Against the live-ops server the runs are installs: the experiments choose the settings, the write key
// comes from the flag or the environment and never reaches the sweep's description.
TEST(LabOptionsTest, AServerRunTakesItsAddressAndItsWriteKeyAndSweepsNothingItself) {
    const std::string key = "write-key-of-the-lab-options-0123";
    // A key already set in the shell that runs the tests would otherwise take part in the checks
    // below.
    unsetenv("MERGEARMY_WRITE_KEY");
    std::string error;
    auto o = parse({"--server", "http://127.0.0.1:8080/", "--write-key", key, "--seeds", "3"}, &error);
    ASSERT_TRUE(o) << error;
    // The address was given with a trailing slash and is kept without it.
    EXPECT_EQ(o->server, "http://127.0.0.1:8080");
    EXPECT_EQ(o->writeKey.reveal(), key);
    const nlohmann::json description = LabSweep::of(*o).description;
    EXPECT_EQ(description.at("server"), "http://127.0.0.1:8080");
    // The search runs over the whole dumped text, so the key is found under whatever field it
    // might appear.
    EXPECT_EQ(description.dump().find(key), std::string::npos);
    EXPECT_FALSE(LabSweep::of(*parse({"--seeds", "3"}, &error)).description.contains("server"))
        << "an offline sweep's description is what it was";

    setenv("MERGEARMY_WRITE_KEY", key.c_str(), 1);
    auto fromEnvironment = parse({"--server", "https://liveops.example.org"}, &error);
    ASSERT_TRUE(fromEnvironment) << error;
    EXPECT_EQ(fromEnvironment->writeKey.reveal(), key);
    // The flag is absent, so the refusal has to name the variable as the source of the bad key.
    setenv("MERGEARMY_WRITE_KEY", "short", 1);
    EXPECT_FALSE(parse({"--server", "https://liveops.example.org"}, &error));
    EXPECT_NE(error.find("MERGEARMY_WRITE_KEY must be 16 to 256 printable"), std::string::npos) << error;
    // Must come before the table: its first case expects a missing key, which the variable would
    // supply.
    unsetenv("MERGEARMY_WRITE_KEY");

    const std::string url = "http://127.0.0.1:8080";
    const BadLab cases[] = {
        {{"--server", url}, "--server needs the server's write key"},
        {{"--server", url, "--write-key", "short"}, "--write-key must be 16 to 256 printable"},
        {{"--server", url, "--write-key", "a key with blanks in it"}, "--write-key must be 16 to 256"},
        {{"--write-key", key}, "--write-key belongs to --server"},
        {{"--server", "ftp://127.0.0.1", "--write-key", key}, "--server wants the server's http://"},
        {{"--server", url + "/?a=1", "--write-key", key}, "without a query"},
        {{"--server", url, "--write-key", key, "--set", "levelvariant=1,2"},
         "the server's experiments decide"},
        {{"tune", "--target", "firstwin(1)>=1", "--server", url, "--write-key", key}, "lab tune sweeps"},
        {{"--experiment", "x"}, "--experiment belongs to lab tune"},
        {{"tune", "--target", "firstwin(1)>=1", "--experiment", "a b"}, "--experiment wants a name"},
    };
    for (const BadLab& c : cases) {
        EXPECT_FALSE(parse(c.args, &error)) << c.args.front();
        EXPECT_NE(error.find(c.problem), std::string::npos) << error.substr(0, 300);
        // Looking for the first 16 characters also catches a message that shows the key cut short.
        EXPECT_EQ(error.find(key.substr(0, 16)), std::string::npos) << "the key is never shown";
        EXPECT_EQ(error.find("blanks in it"), std::string::npos) << "the key is never shown";
    }
}

TEST(LabOptionsTest, TheCommandRefusesABadFlagWithExitTwoAndPrintsItsHelp) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(App::run({"lab", "--levels", "x"}, in, out, err), 2);
    // rfind with position 0 matches only at the start, so the message must open with the program
    // and command names.
    EXPECT_EQ(err.str().rfind("mergearmy: lab: --levels", 0), 0u) << err.str();
    EXPECT_EQ(out.str(), "");

    std::ostringstream helpOut, helpErr;
    EXPECT_EQ(App::run({"lab", "--help"}, in, helpOut, helpErr), 0);
    // The line break and two blanks before the flag require it to start a help line of its own; a
    // mention inside another flag's text does not count.
    for (const char* flag : {"--levels", "--seeds", "--policy", "--set", "--jobs", "--out", "--shard"})
        EXPECT_NE(helpOut.str().find(std::string("\n  ") + flag), std::string::npos) << flag;
}

// The columns appended after `payment`, for a fight that recorded none of their figures.
#define APPENDED_ZEROS ",0.000,1,0,0,0,0,0,0.000000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"

TEST(LabRowTest, ARowReadsBackAsWrittenAndAnythingElseIsNoRow) {
    LabRow row;
    row.settings = "levelvariant=2 hybridvariant=0";
    row.seed = 7;
    row.policy = "random";
    // The values follow the order of the record's fields, which is not that of the columns: 3
    // retries stand before the seconds here and after them in the row. The true after 3000 is
    // written as "enemy", the last two as 1 and "wheel".
    row.fight = {12, true, 3, 9.4833333, 410, 520, 4096, 3000, true, 9, 6, 2, 1, true, true};
    std::string line = row.toCsv();
    EXPECT_EQ(
        line,
        "levelvariant=2 "
        "hybridvariant=0,7,random,12,win,9.483,3,410,520,4096,3000,enemy,9,6,2,1,1,wheel" APPENDED_ZEROS);
    auto back = LabRow::fromCsv(line);
    ASSERT_TRUE(back);
    // Compared as text because the seconds are rounded to three decimals: 9.4833333 is written as
    // 9.483 and cannot come back in full.
    EXPECT_EQ(back->toCsv(), line);

    // After two lines that are far too short, the rows go wrong in one place each: an unknown
    // result, a column too many, a word for the seed, the appended columns left out, and a flag
    // that is neither 0 nor 1.
    for (const char* bad :
         {"", "a,1,b", "x,1,random,12,draw,9.5,3,410,520,4096,3000,enemy,9,6,2,1,1,plain" APPENDED_ZEROS,
          "x,1,random,12,win,9.5,3,410,520,4096,3000,enemy,9,6,2,1,1,plain" APPENDED_ZEROS ",extra",
          "x,one,random,12,win,9.5,3,410,520,4096,3000,enemy,9,6,2,1,1,plain" APPENDED_ZEROS,
          "x,1,random,12,win,9.5,3,410,520,4096,3000,enemy,9,6,2,1,1,plain",  // the columns of old only
          "x,1,random,12,win,9.5,3,410,520,4096,3000,enemy,9,6,2,1,1,plain,0.000,1,0,0,0,0,0,0.0,0,0,0,0,0,0,"
          "0,0,0,0,0,2,0,0,0"})  // stuck is 0 or 1
        EXPECT_FALSE(LabRow::fromCsv(bad)) << bad;
}

}  // namespace

namespace {

// Two shards of a sweep as files, to join.
class LabMergeTest : public ::testing::Test {
  protected:
    // Writes one shard folder from really parsed options, so its sweep.json describes what those
    // flags would. Calling it again with the same name replaces the folder's files. A failed
    // ASSERT in here leaves only this helper, not the test that called it.
    void shard(const std::string& name, int k, const std::vector<std::string>& extra,
               const std::string& csv) {
        std::vector<std::string> args = {"--seeds", "2", "--shard", std::to_string(k) + "/2"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string error;
        auto o = LabOptions::parse(args, &error);
        ASSERT_TRUE(o) << error;
        LabSweep sweep = LabSweep::of(*o);
        // Shard k of 2 holds job k - 1 with seed k, which is how a sweep of two seeds numbers its
        // jobs.
        sweep.runs.push_back({k - 1, "defaults", static_cast<uint64_t>(k), "done", 20, ""});
        std::filesystem::create_directories(dir_ / name);
        ASSERT_TRUE(sweep.write(dir_ / name / "sweep.json", &error)) << error;
        std::ofstream(dir_ / name / "lab.csv") << LabRow::header() << "\n" << csv;
    }
    // Joins folders a and b, so both must have been written before. Returns the command's exit
    // code and hands over what it printed as errors.
    int merge(std::string* err) {
        std::istringstream in;
        std::ostringstream out, errors;
        int code = App::run({"lab", "merge", "--out", (dir_ / "joined").string(), (dir_ / "a").string(),
                             (dir_ / "b").string()},
                            in, out, errors);
        *err = errors.str();
        return code;
    }
    TempDir dir_{"mergearmy-labmerge"};
};

// Ends with its own line break, since shard() adds one after the header only.
const char* const goodRow =
    "defaults,1,greedy-merge,1,win,6.683,0,50,100,3,2,player,3,2,1,0,0,plain" APPENDED_ZEROS "\n";

TEST_F(LabMergeTest, ShardsOfAnotherSweepOrWithABrokenRowAreRefusedAndNothingIsWritten) {
    std::string err;
    shard("a", 1, {}, goodRow);
    // The policy differs from shard a's, so the two folders cannot be slices of one sweep even
    // though their shard numbers fit together.
    shard("b", 2, {"--policy", "random"}, "");
    EXPECT_EQ(merge(&err), 1);
    EXPECT_NE(err.find("holds a slice of another sweep"), std::string::npos) << err;

    shard("b", 2, {},
          "defaults,2,greedy-merge,1,win,six,0,50,100,3,2,player,3,2,1,0,0,plain" APPENDED_ZEROS "\n");
    EXPECT_EQ(merge(&err), 1);
    EXPECT_NE(err.find("lab.csv line 2 is not a row of the lab"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "joined"));

    // A sweep file nested too deep to read is refused like any other broken one.
    shard("b", 2, {}, goodRow);
    // The brackets balance, so the text is well-formed JSON and only its depth can get it refused.
    // The temporary stream closes at the end of the statement, which puts the file on disk before
    // the merge reads it.
    std::ofstream(dir_ / "b" / "sweep.json", std::ios::binary | std::ios::trunc)
        << std::string(100'000, '[') << std::string(100'000, ']');
    EXPECT_EQ(merge(&err), 1);
    EXPECT_NE(err.find("not a sweep of the lab (field [0][0]"), std::string::npos) << err.substr(0, 300);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "joined"));
}

}  // namespace
