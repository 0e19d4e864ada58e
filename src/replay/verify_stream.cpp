#include "src/replay/verify_stream.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/replay/replay_record.h"

namespace zintra {

namespace {

enum class Kind { Valid, Suspicious, Invalid, Malformed };

struct Judged {
    std::string text;
    Kind kind = Kind::Malformed;
};

Judged Malformed(std::size_t number, const std::string& reason) {
    nlohmann::ordered_json j;
    j["line"] = number;
    j["verdict"] = "malformed";
    j["reason"] = reason;
    return {j.dump(), Kind::Malformed};
}

Judged Judge(std::string_view line, std::size_t number, ReplayVerifier& verifier, const VerifyOptions& options) {
    if (line.size() > kMaxRecordBytes)
        return Malformed(number, "the line is longer than the largest record allowed (" +
                                     std::to_string(kMaxRecordBytes) + " bytes)");
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) return Malformed(number, "the line is blank");
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) return Malformed(number, "the line is not valid JSON");
    ReplayRecord record;
    if (std::string problem; !ParseReplayValue(j, record, problem)) return Malformed(number, problem);
    const auto it = j.find("id");
    const std::string id = it == j.end() ? std::string() : it->dump();
    if (std::string problem; !CheckRoundSeeds(record.setup, problem)) return Malformed(number, problem);

    const VerifyResult result = verifier.Verify(record, options);
    std::string text = "{\"line\":" + std::to_string(number) + ",";
    if (!id.empty()) text += "\"id\":" + id + ",";
    const std::string verdict = result.ToJson();
    text.append(verdict, 1, std::string::npos);
    const Kind kind = result.verdict == Verdict::Valid        ? Kind::Valid
                      : result.verdict == Verdict::Suspicious ? Kind::Suspicious
                                                              : Kind::Invalid;
    return {std::move(text), kind};
}

void Count(StreamTotals& t, Kind k) {
    ++t.lines;
    switch (k) {
        case Kind::Valid: ++t.valid; break;
        case Kind::Suspicious: ++t.suspicious; break;
        case Kind::Invalid: ++t.invalid; break;
        case Kind::Malformed: ++t.malformed; break;
    }
}

// Reads one line, without its '\n' (and a '\r' before it), keeping at most `keep` bytes of it; a
// longer line is read to its end and comes back `keep` + 1 bytes long. False at the end. Read in
// chunks, not a character at a time: the stream's lines are most of what it reads.
bool ReadLine(std::istream& in, std::string& line, std::size_t keep) {
    line.clear();
    if (!in.good()) return false;
    bool any = false;
    char chunk[16 * 1024];
    for (;;) {
        in.getline(chunk, sizeof chunk);
        const auto got = static_cast<std::size_t>(in.gcount());
        any = any || got > 0;
        // Neither flag: the '\n' ended the line and was counted. Fail without end: the chunk
        // filled up before the line ended.
        const bool ended = !in.fail() && !in.eof();
        const bool filled = in.fail() && !in.eof() && !in.bad();
        const std::size_t stored = ended ? got - 1 : got;
        if (line.size() <= keep) line.append(chunk, std::min(stored, keep + 1 - line.size()));
        if (!filled) break;
        in.clear(in.rdstate() & ~std::ios::failbit);
    }
    if (in.eof()) in.clear(in.rdstate() & ~std::ios::failbit);  // the end is not a failure
    if (!line.empty() && line.back() == '\r' && line.size() <= keep) line.pop_back();
    return any;
}

bool Write(std::ostream& out, const std::string& text) {
    out << text << '\n';
    out.flush();
    return static_cast<bool>(out);
}

bool Serial(std::istream& in, std::ostream& out, const StreamOptions& options, StreamTotals& totals) {
    ReplayVerifier verifier;
    std::string line;
    for (std::size_t number = 1; ReadLine(in, line, kMaxRecordBytes); ++number) {
        Judged judged = Judge(line, number, verifier, options.verify);
        Count(totals, judged.kind);
        if (!Write(out, judged.text)) return false;
    }
    return true;
}

// The reader (the calling thread) hands lines to the workers through `pending`; a writer thread
// puts the verdicts out in order. Lines between being read and written are bounded in number, and
// the lines not judged yet (whose text is held) in bytes, so a slow record holds back a bounded
// amount of memory. The count is generous because while one slow record holds the writer, the
// other workers go on only as far as the window reaches: a narrow one left them idle for a few
// percent of the time. The byte bound keeps the worst case, a stream of the largest records,
// where four of them a job always kept it.
class Parallel {
public:
    Parallel(std::ostream& out, const StreamOptions& options, StreamTotals& totals)
        : out_(out),
          options_(options),
          totals_(totals),
          windowLines_(64 * static_cast<std::size_t>(options.jobs)),
          windowBytes_(4 * static_cast<std::size_t>(options.jobs) * kMaxRecordBytes) {}

    bool Run(std::istream& in) {
        std::vector<std::thread> workers;
        for (int i = 0; i < options_.jobs; ++i) workers.emplace_back([this] { Work(); });
        std::thread writer([this] { WriteInOrder(); });
        std::string line;
        for (std::size_t number = 1;; ++number) {
            {
                std::unique_lock lock(mutex_);
                room_.wait(lock, [&] {
                    return failed_ || (read_ - written_ < windowLines_ && bytesInFlight_ < windowBytes_);
                });
                if (failed_) break;
            }
            if (!ReadLine(in, line, kMaxRecordBytes)) break;
            std::lock_guard lock(mutex_);
            bytesInFlight_ += line.size();
            pending_.push_back({number, std::move(line)});
            ++read_;
            work_.notify_one();
        }
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        work_.notify_all();
        done_.notify_all();
        for (auto& w : workers) w.join();
        writer.join();
        return !failed_;
    }

private:
    struct Line {
        std::size_t number;
        std::string text;
    };

    void Work() {
        // Made and destroyed on this thread: its round scene belongs to this thread's world.
        ReplayVerifier verifier;
        for (;;) {
            Line line;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return failed_ || ended_ || !pending_.empty(); });
                if (failed_ || pending_.empty()) return;
                line = std::move(pending_.front());
                pending_.pop_front();
            }
            Judged judged = Judge(line.text, line.number, verifier, options_.verify);
            std::lock_guard lock(mutex_);
            bytesInFlight_ -= line.text.size();  // the text goes with this scope; the verdict is short
            results_.emplace(line.number, std::move(judged));
            done_.notify_all();
            room_.notify_one();  // the reader, if it waits for bytes
        }
    }

    void WriteInOrder() {
        for (std::size_t next = 1;; ++next) {
            Judged judged;
            {
                std::unique_lock lock(mutex_);
                done_.wait(lock, [&] { return results_.contains(next) || (ended_ && written_ == read_); });
                auto it = results_.find(next);
                if (it == results_.end()) return;
                judged = std::move(it->second);
                results_.erase(it);
            }
            const bool ok = Write(out_, judged.text);
            std::lock_guard lock(mutex_);
            Count(totals_, judged.kind);
            ++written_;
            if (!ok) failed_ = true;
            room_.notify_all();
            if (failed_) {
                work_.notify_all();
                return;
            }
        }
    }

    std::ostream& out_;
    const StreamOptions& options_;
    StreamTotals& totals_;
    const std::size_t windowLines_, windowBytes_;

    std::mutex mutex_;
    std::condition_variable work_, done_, room_;
    std::deque<Line> pending_;
    std::map<std::size_t, Judged> results_;
    std::size_t read_ = 0, written_ = 0, bytesInFlight_ = 0;  // bytes: of lines not judged yet
    bool ended_ = false, failed_ = false;
};

}  // namespace

std::string VerifyLine(std::string_view line, std::size_t number, ReplayVerifier& verifier,
                       const VerifyOptions& options) {
    return Judge(line, number, verifier, options).text;
}

bool VerifyStream(std::istream& in, std::ostream& out, const StreamOptions& options, StreamTotals* totals) {
    StreamTotals local;
    StreamTotals& t = totals ? *totals : local;
    if (options.jobs <= 1) return Serial(in, out, options, t);
    // An input stream tied to the output (std::cin is, to std::cout) flushes it before each read,
    // which would be the reader thread writing to the writer thread's stream. The writer flushes
    // after every verdict anyway.
    std::ostream* const tied = in.tie(nullptr);
    Parallel parallel(out, options, t);
    const bool written = parallel.Run(in);
    in.tie(tied);
    return written;
}

}  // namespace zintra
