#pragma once
// Judging a stream of submitted rounds: one JSON record per line in (the file format of
// zintra-verify, on one line), one verdict per line out, in the order of the input. This is how a
// server's stateless worker judges the rounds it takes from a queue or a batch file.
//
// Every input line gets exactly one verdict line, so the n-th answer is always the n-th record's.
// A record's verdict is its VerifyResult::ToJson() with "line" (numbered from 1) and, when the
// record has one, its "id" in front. A line that is not a record, blank lines and lines longer
// than the largest record included, gets {"line":n,"verdict":"malformed","reason":"..."}; the
// stream goes on.
//
// With more than one job the records are judged on that many threads, each with its own
// verifier and so its own round scene; the answers still come out in input order, each as soon
// as it and every answer before it are known.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "src/replay/replay_file.h"
#include "src/replay/replay_verifier.h"

namespace zintra {

struct StreamOptions {
    VerifyOptions verify;
    int jobs = 1;  // verifying threads
};

struct StreamTotals {
    std::size_t lines = 0, valid = 0, suspicious = 0, invalid = 0, malformed = 0;
};

// The verdict line (without its newline) for input line `number`.
std::string VerifyLine(std::string_view line, std::size_t number, ReplayVerifier& verifier,
                       const VerifyOptions& options);

// Reads `in` to its end and writes one verdict line per input line to `out`, flushed after each,
// so a consumer that waits for one answer before it sends the next record is never stalled.
// False when writing to `out` failed (reading then stops).
bool VerifyStream(std::istream& in, std::ostream& out, const StreamOptions& options,
                  StreamTotals* totals = nullptr);

}  // namespace zintra
