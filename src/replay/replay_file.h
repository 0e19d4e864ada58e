#pragma once
// Reading a submitted round from a file, as every tool that takes one does: zintra-verify judges
// it, zintra --replay shows it. One function, so both refuse the same files with the same words.
#include <string>

#include "src/replay/replay_record.h"

namespace zintra {

// Reads at most kMaxRecordBytes of the regular file `path`, parses the round and checks its seeds. On failure a
// one-line reason for the player ("cannot read FILE: ...", "malformed file: ...", "malformed
// seeds: ...") in `error`; the caller prefixes its program name and exits 2.
bool LoadReplayFile(const std::string& path, ReplayRecord& out, std::string& error);

// The same checks and words for a file's text already in hand (a round the server sent back).
bool ReadReplayText(const std::string& text, ReplayRecord& out, std::string& error);

}  // namespace zintra
