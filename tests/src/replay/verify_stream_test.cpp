// The verifier as a stream: one verdict line per input line, in input order, on one thread or
// many, the same as a fresh verifier gives each record alone; lines that are not rounds get a
// "malformed" verdict and the stream goes on.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/replay/verify_stream.h"
#include "tests/src/replay/bot_records.h"

namespace zintra {
namespace {

std::string RecordLine(const ReplayRecord& rec, const nlohmann::json& id = nullptr) {
    if (id.is_null()) return ReplayFileText(rec);
    nlohmann::ordered_json j;
    j["id"] = id;
    const nlohmann::ordered_json file = nlohmann::ordered_json::parse(ReplayFileText(rec));
    for (auto it = file.begin(); it != file.end(); ++it) j[it.key()] = it.value();
    return j.dump();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string RunStream(const std::string& input, int jobs, StreamTotals* totals = nullptr) {
    std::istringstream in(input);
    std::ostringstream out;
    StreamOptions options;
    options.jobs = jobs;
    EXPECT_TRUE(VerifyStream(in, out, options, totals));
    return out.str();
}

// Records of three colour counts and two lengths, so that each verifier's one scene serves
// rounds of every kind; every third one tampered.
std::vector<ReplayRecord> MixedRecords() {
    std::vector<ReplayRecord> records;
    for (int i = 0; i < 9; ++i) {
        records.push_back(test::BotRecord(static_cast<uint64_t>(40 + i), 3 + i % 3, i % 2 ? 20.0f : 30.0f));
        if (i % 3 == 2 && !records.back().actions.empty()) records.back().actions.back().points += 10;
    }
    return records;
}

TEST(VerifyStream, EveryLineGetsItsVerdictInOrderOnOneThreadOrMany) {
    const std::vector<ReplayRecord> records = MixedRecords();
    std::string input;
    std::vector<std::string> alone;  // each record judged by a verifier of its own
    // Two lines are padded (JSON allows it) so that the reader's chunks of about 16 KiB end
    // inside the record: once, and twice with a '\r' in the next chunk.
    constexpr std::size_t kChunk = 16 * 1024 - 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::string line = RecordLine(records[i], i == 0 ? nlohmann::json("round-a") : nlohmann::json(i));
        if (i == 3) line.insert(1, kChunk - 40, ' ');
        if (i == 5) line.insert(1, 2 * kChunk - line.size() + 5, ' ');
        input += line + (i % 4 == 1 ? "\r\n" : "\n");
        ReplayVerifier fresh;
        alone.push_back(VerifyLine(line, i + 1, fresh, {}));
    }
    StreamTotals serialTotals, parallelTotals;
    const std::string serial = RunStream(input, 1, &serialTotals);
    EXPECT_EQ(Lines(serial), alone);
    for (int jobs : {2, 4}) EXPECT_EQ(RunStream(input, jobs, jobs == 4 ? &parallelTotals : nullptr), serial) << jobs;

    const std::vector<std::string> lines = Lines(serial);
    ASSERT_EQ(lines.size(), records.size());
    EXPECT_EQ(lines[0].rfind(R"({"line":1,"id":"round-a","verdict":"valid",)", 0), 0u) << lines[0];
    EXPECT_EQ(lines[2].rfind(R"({"line":3,"id":2,"verdict":"invalid",)", 0), 0u) << lines[2];
    EXPECT_EQ(serialTotals.lines, records.size());
    EXPECT_EQ(serialTotals.invalid, 3u);
    EXPECT_EQ(serialTotals.valid + serialTotals.suspicious, 6u);
    EXPECT_EQ(parallelTotals.invalid, serialTotals.invalid);
    EXPECT_EQ(parallelTotals.valid, serialTotals.valid);
}

TEST(VerifyStream, LinesThatAreNotRoundsGetAMalformedVerdictAndTheStreamGoesOn) {
    const ReplayRecord genuine = test::BotRecord(41, 4, 20.0f);
    ReplayRecord badSeeds = genuine;
    badSeeds.setup.stage = "1x1";
    struct Case {
        std::string line, reason;
    } cases[] = {
        {"", "the line is blank"},
        {"{\"seeds\":", "the line is not valid JSON"},
        {"[1,2]", "the file must be a JSON object"},
        {RecordLine(genuine, nlohmann::json(std::string(kMaxRecordIdBytes + 1, 'x'))),
         "id must be a whole number or a text of at most 200 bytes"},
        {RecordLine(genuine, nlohmann::json::array()), "id must be a whole number or a text of at most 200 bytes"},
        {RecordLine(badSeeds), "malformed seeds: "},
        {std::string(kMaxRecordBytes + 5, ' '), "the line is longer than the largest record allowed (8388608 bytes)"},
    };
    std::string input = RecordLine(genuine) + "\n";
    for (const Case& c : cases) input += c.line + "\n";
    input += RecordLine(genuine);  // the last line needs no newline
    for (int jobs : {1, 3}) {
        StreamTotals totals;
        const std::vector<std::string> lines = Lines(RunStream(input, jobs, &totals));
        ASSERT_EQ(lines.size(), std::size(cases) + 2) << jobs;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const auto v = nlohmann::json::parse(lines[i + 1]);
            EXPECT_EQ(v["line"], i + 2);
            EXPECT_EQ(v["verdict"], "malformed") << lines[i + 1];
            EXPECT_EQ(v["reason"].get<std::string>().rfind(cases[i].reason, 0), 0u) << v["reason"];
        }
        EXPECT_EQ(nlohmann::json::parse(lines.front())["verdict"], "valid") << lines.front();
        EXPECT_EQ(nlohmann::json::parse(lines.back())["line"], std::size(cases) + 2);
        EXPECT_EQ(nlohmann::json::parse(lines.back())["verdict"], "valid");
        EXPECT_EQ(totals.malformed, std::size(cases));
        EXPECT_EQ(totals.valid, 2u);
    }
}

// Big lines fill the window's byte bound long before its count: the reader must wait until
// lines are judged, and go on once they are. A bound that is never given back stalls the stream.
TEST(VerifyStream, LinesThatFillTheWindowInBytesAllGetTheirVerdict) {
    const int jobs = 2;
    const std::size_t size = kMaxRecordBytes / 2;
    const int count = 4 * jobs * 2 + 4;  // more than a window's worth of bytes
    std::string input;
    input.reserve(static_cast<std::size_t>(count) * (size + 1));
    for (int i = 0; i < count; ++i) input.append(size, 'x').push_back('\n');
    StreamTotals totals;
    const std::vector<std::string> lines = Lines(RunStream(input, jobs, &totals));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(nlohmann::json::parse(lines[i])["line"], i + 1);
    EXPECT_EQ(totals.malformed, static_cast<std::size_t>(count));
}

// An output that notes every thread that writes to it or flushes it.
class ThreadsThatWrite : public std::stringbuf {
public:
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return threads_.size();
    }

protected:
    int sync() override { return Saw(), std::stringbuf::sync(); }
    std::streamsize xsputn(const char* s, std::streamsize n) override { return Saw(), std::stringbuf::xsputn(s, n); }
    int_type overflow(int_type c) override { return Saw(), std::stringbuf::overflow(c); }

private:
    void Saw() {
        std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
    }
    std::mutex mutex_;
    std::set<std::thread::id> threads_;
};

// As std::cin is tied to std::cout: reading the input must not flush the output from the
// reader's thread while the writer's thread writes to it.
TEST(VerifyStream, OnlyTheWriterTouchesAnOutputTiedToTheInput) {
    const std::string line = RecordLine(test::BotRecord(42, 3, 20.0f));
    std::string input;
    for (int i = 0; i < 6; ++i) input += line + "\n";
    ThreadsThatWrite written;
    std::ostream out(&written);
    std::istringstream in(input);
    in.tie(&out);
    StreamOptions options;
    options.jobs = 3;
    EXPECT_TRUE(VerifyStream(in, out, options));
    EXPECT_EQ(written.count(), 1u);
    EXPECT_EQ(Lines(written.str()).size(), 6u);
    EXPECT_EQ(in.tie(), &out);  // given back as it was
}

TEST(VerifyStream, AnOutputThatFailsEndsTheStreamWithFalse) {
    const std::string line = RecordLine(test::BotRecord(42, 3, 20.0f));
    for (int jobs : {1, 2}) {
        std::istringstream in(line + "\n" + line + "\n" + line + "\n");
        std::ostringstream out;
        out.setstate(std::ios::badbit);
        StreamOptions options;
        options.jobs = jobs;
        EXPECT_FALSE(VerifyStream(in, out, options)) << jobs;
    }
}

}  // namespace
}  // namespace zintra
