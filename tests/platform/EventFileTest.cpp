#include "platform/analytics/EventFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "FileSizeLimit.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class EventFileTest : public ::testing::Test {
  protected:
    std::string text() const {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void writeAck(const std::string& bytes) const {
        std::ofstream(EventFile::ackPath(file), std::ios::binary | std::ios::trunc) << bytes;
    }
    void append(EventFile& events, const std::string& line) {
        std::string problem;
        ASSERT_TRUE(events.append(line, &problem)) << problem;
    }

    // Declared before dir and file, which are built from it in this order.
    TempDir temp{"eventfile"};
    const fs::path dir = temp.path();
    const fs::path file = dir / "events" / "analytics.jsonl";
};

TEST_F(EventFileTest, LinesReadBackWithinTheBatchLimits) {
    EventFile events(file);
    for (const char* line : {"{\"a\":1}", "{\"b\":22}", "{\"c\":333}"}) append(events, line);
    ASSERT_EQ(text(), "{\"a\":1}\n{\"b\":22}\n{\"c\":333}\n");

    struct Case {
        // Offsets count bytes with the newline: the three lines take 8, 9 and 10, so they end at
        // 8, 17 and 27.
        uint64_t offset;
        size_t maxLines, maxBytes;
        std::vector<std::string> lines;
        uint64_t end;
    };
    const std::vector<Case> cases{
        {0, 10, 1000, {"{\"a\":1}", "{\"b\":22}", "{\"c\":333}"}, 27},
        {0, 2, 1000, {"{\"a\":1}", "{\"b\":22}"}, 17},
        {0, 10, 12, {"{\"a\":1}"}, 8},  // the second line would not fit whole
        {8, 10, 1000, {"{\"b\":22}", "{\"c\":333}"}, 27},
        {27, 10, 1000, {}, 27},  // at the end
    };
    for (const Case& c : cases) {
        const EventFile::Batch batch = EventFile::read(file, c.offset, c.maxLines, c.maxBytes);
        EXPECT_EQ(batch.lines, c.lines) << "from " << c.offset;
        EXPECT_EQ(batch.begin, c.offset);
        EXPECT_EQ(batch.end, c.end) << "from " << c.offset;
    }
    // A file that does not exist reads as an empty batch.
    EXPECT_TRUE(EventFile::read(dir / "missing.jsonl", 0, 10, 1000).lines.empty());
}

TEST_F(EventFileTest, AHalfWrittenLineIsNeverReadAndStaysALineOfItsOwn) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "{\"a\":1}\n{\"torn";  // a writer killed mid-line
    EventFile::Batch batch = EventFile::read(file, 0, 10, 1000);
    EXPECT_EQ(batch.lines, std::vector<std::string>{"{\"a\":1}"});
    // The end stays at 8, just past the last newline, so the torn text is not skipped.
    EXPECT_EQ(batch.end, 8u);

    EventFile events(file);
    append(events, "{\"b\":2}");
    // The append first closes the torn line with a newline; otherwise the new event would be glued
    // to it and lost too.
    EXPECT_EQ(text(), "{\"a\":1}\n{\"torn\n{\"b\":2}\n");
}

TEST_F(EventFileTest, ALineLongerThanABatchIsPassedOver) {
    EventFile events(file);
    // 50 characters and a newline make 51 bytes, more than the batch limit of 20. The end must
    // still move to 51, or a reader would ask for the same line for ever.
    append(events, std::string(50, 'x'));
    append(events, "{\"b\":2}");
    EventFile::Batch batch = EventFile::read(file, 0, 10, 20);
    EXPECT_TRUE(batch.lines.empty());
    EXPECT_EQ(batch.oversized, 1u);
    EXPECT_EQ(batch.end, 51u);
    EXPECT_EQ(EventFile::read(file, batch.end, 10, 20).lines, std::vector<std::string>{"{\"b\":2}"});
}

TEST_F(EventFileTest, AnUnwritableFileIsAFailureThatNamesIt) {
    fs::create_directories(file);  // a folder where the file should be
    EventFile events(file);
    std::string problem;
    EXPECT_FALSE(events.append("{}", &problem));
    EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
}

TEST_F(EventFileTest, TheAcknowledgedOffsetSurvivesAndABrokenOneIsReported) {
    fs::create_directories(file.parent_path());
    EXPECT_EQ(EventFile::readAck(file), 0u);  // nothing delivered yet
    std::string problem;
    ASSERT_TRUE(AckRecord::write(file, {1234, 1000, 1300, std::nullopt}, &problem)) << problem;
    EXPECT_EQ(EventFile::readAck(file), 1234u);
    const std::optional<AckRecord> record = AckRecord::read(file);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->base, 1000u);
    EXPECT_EQ(record->sendingTo, 1300u);
    EXPECT_FALSE(fs::exists(EventFile::ackPath(file).string() + ".tmp"));

    writeAck("1234\n");  // as older builds wrote it
    EXPECT_EQ(EventFile::readAck(file), 1234u);
    EXPECT_EQ(AckRecord::read(file)->base, 0u);
    for (const char* broken :
         {"", "12x\n", "-5\n", "99999999999999999999999\n", "12\nbase 20\n", "12\nsending 12\n",
          "12\nbase x\n", "12\nwhatever 3\n", "12\ncompacting 13\n"}) {
        writeAck(broken);
        EXPECT_EQ(EventFile::readAck(file), std::nullopt) << broken;
    }
}

// A write that fails part way (the disk filled up) is cut off again: the next line starts where the failed
// one began, rather than on the end of its fragment, where the collector would pass over both.
TEST_F(EventFileTest, AWriteThatFailsPartWayLeavesNoFragmentForTheNextLine) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build's file system has no file size limit to fill";
#endif
    struct Case {
        const char* before;  // the file as the run found it
        uint64_t room;       // bytes the disk takes beyond it
    };
    const std::vector<Case> cases{
        {"{\"a\":1}\n", 5},         // the line is cut off inside
        {"{\"a\":1}\n", 0},         // nothing of it gets written
        {"{\"a\":1}\n{\"torn", 1},  // after a killed writer's fragment: only its '\n' gets written
    };
    for (const Case& c : cases) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.before;
        EventFile events(file);
        std::string problem;
        {
            const FileSizeLimit full(std::string(c.before).size() + c.room);
            ASSERT_TRUE(full.made());
            EXPECT_FALSE(events.append("{\"b\":2,\"long\":\"xxxxxxxxxxxxxxxx\"}", &problem));
            EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
            EXPECT_FALSE(events.append("{\"c\":3}", &problem));
        }
        append(events, "{\"d\":4}");
        const std::string kept = std::string(c.before) + (std::string(c.before).back() == '\n' ? "" : "\n");
        EXPECT_EQ(text(), kept + "{\"d\":4}\n") << c.before << " +" << c.room;
    }
}

// The lines hold tokens and ad unit ids: the file and what is written beside it are for their owner only,
// also where an older build made them readable by all.
TEST_F(EventFileTest, TheFileAndItsAckAreForTheirOwnerOnly) {
    const mode_t mask = ::umask(0);  // the modes asked for, not the usual mask's
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{\"old\":1}\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    EventFile events(file);
    append(events, "{\"a\":1}");
    std::string problem;
    AckRecord ack;
    EXPECT_TRUE(AckRecord::write(file, ack, &problem)) << problem;
    EXPECT_TRUE(EventFile::compact(file, ack, 11, &problem)) << problem;
    const fs::path fresh = dir / "events" / "fresh.jsonl";
    EventFile other(fresh);
    append(other, "{\"b\":2}");
    ::umask(mask);
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    for (const fs::path& p : {file, EventFile::ackPath(file), fresh})
        EXPECT_EQ(fs::status(p).permissions(), ownerOnly) << p;
}

// A compaction copies what is left to FILE.compact, says so in the .ack, renames the copy over the file and
// writes the .ack's new base. Whatever step a kill stops it at, the next reader finds the file and the .ack
// in agreement: the lines not yet acknowledged, under the stream offsets they always had.
TEST_F(EventFileTest, ACompactionStoppedAtAnyStepLeavesAFileAndAnAckThatAgree) {
    const std::string delivered = "{\"a\":1}\n{\"b\":2}\n", waiting = "{\"c\":3}\n";
    const uint64_t acked = delivered.size();
    const fs::path copy = AckRecord::compactPathOf(file);
    struct Case {
        const char* step;
        std::string fileText, ackText;
        bool copyThere;
        uint64_t base;
        bool copyLeft;  // a copy no .ack names is left for the next compaction to write over
    };
    const std::string intent = std::to_string(acked) + "\ncompacting " + std::to_string(acked) + "\n";
    const std::vector<Case> cases{
        {"copied", delivered + waiting, std::to_string(acked) + "\n", true, 0, true},
        {"said so", delivered + waiting, intent, true, 0, false},
        {"renamed", waiting, intent, false, acked, false},
    };
    for (const Case& c : cases) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.fileText;
        writeAck(c.ackText);
        fs::remove(copy);
        if (c.copyThere) std::ofstream(copy, std::ios::binary) << waiting;
        EventFile events(file);
        append(events, "{\"d\":4}");  // a restarted game appends before the sender looks

        const std::optional<AckRecord> record = AckRecord::read(file);
        ASSERT_TRUE(record) << c.step;
        EXPECT_EQ(record->acked, acked) << c.step;
        EXPECT_EQ(record->base, c.base) << c.step;
        const EventFile::Batch left = EventFile::read(file, record->position(record->acked), 10, 1000);
        EXPECT_EQ(left.lines, (std::vector<std::string>{"{\"c\":3}", "{\"d\":4}"})) << c.step;
        EXPECT_EQ(fs::exists(copy), c.copyLeft) << c.step;
        const std::optional<AckRecord> again = AckRecord::read(file);  // settled on disk
        ASSERT_TRUE(again);
        EXPECT_EQ(again->base, c.base) << c.step;
        EXPECT_FALSE(again->compactingTo) << c.step;
    }

    // And the whole of it, with a batch in flight beyond the cut kept in flight.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << delivered << waiting;
    AckRecord ack{acked, 0, acked + waiting.size(), std::nullopt};
    std::string problem;
    ASSERT_TRUE(EventFile::compact(file, ack, acked, &problem)) << problem;
    EXPECT_EQ(text(), waiting);
    EXPECT_FALSE(fs::exists(copy));
    const std::optional<AckRecord> record = AckRecord::read(file);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->acked, acked);
    EXPECT_EQ(record->base, acked);
    EXPECT_EQ(record->sendingTo, acked + waiting.size());
}

// A file no collector takes keeps its newest lines, whole, and counts its offsets on: the bytes dropped
// plus the bytes kept are the bytes ever appended.
TEST_F(EventFileTest, AFileNobodyTakesKeepsItsNewestLines) {
    EventFile events(file, 100);
    uint64_t appended = 0;
    int drops = 0;
    std::vector<std::string> all;
    for (int i = 0; i < 40; ++i) {
        const std::string line = "{\"n\":" + std::to_string(i) + "}";
        append(events, line);
        all.push_back(line);
        appended += line.size() + 1;
        if (!events.dropped().empty()) {
            ++drops;
            EXPECT_NE(events.dropped().find("with no collector to take it"), std::string::npos);
        }
        EXPECT_LE(EventFile::size(file), 100u + line.size() + 1);
    }
    EXPECT_GT(drops, 0);
    const std::optional<AckRecord> ack = AckRecord::read(file);
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->base + EventFile::size(file), appended);
    EXPECT_EQ(ack->acked, ack->base);  // the dropped lines count as gone, not as waiting
    const EventFile::Batch kept = EventFile::read(file, 0, 100, 1000);
    ASSERT_FALSE(kept.lines.empty());
    EXPECT_EQ(kept.lines,
              std::vector<std::string>(all.end() - static_cast<long>(kept.lines.size()), all.end()));
}

}  // namespace
