/*
 * Checks the append-only event file and the offset that marks how much of it was delivered. Lines
 * are appended through an EventFile object, while reading goes through static functions that take
 * a path and a byte offset and return the whole lines that fit, with the offset to go on from. The
 * tests cover torn lines, lines too long for a batch, a path that can't be written and damaged
 * offset files.
 */
#include "platform/analytics/EventFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class EventFileTest : public ::testing::Test {
  protected:
    std::string text() const {
        // Binary, so that the bytes compared are those on disk and match the offsets.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void append(EventFile& events, const std::string& line) {
        std::string problem;
        // ASSERT_TRUE leaves only this helper, not the test that called it.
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
    ASSERT_TRUE(EventFile::writeAck(file, 1234, &problem)) << problem;
    EXPECT_EQ(EventFile::readAck(file), 1234u);
    // No temporary file is left beside the offset after a successful write.
    EXPECT_FALSE(fs::exists(EventFile::ackPath(file).string() + ".tmp"));

    // Empty, trailing letters, negative and too large for 64 bits. These give nullopt, not 0, so
    // damage can be told from a file that was never written.
    for (const char* broken : {"", "12x\n", "-5\n", "99999999999999999999999\n"}) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before readAck looks.
        std::ofstream(EventFile::ackPath(file), std::ios::binary | std::ios::trunc) << broken;
        EXPECT_EQ(EventFile::readAck(file), std::nullopt) << broken;
    }
}

}  // namespace
