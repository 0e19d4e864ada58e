#pragma once
// Reading a submitted round from a file, as every tool that takes one does: zintra-verify judges
// it, zintra --replay shows it. One function, so both refuse the same files with the same words.
#include <optional>
#include <string>

#include "src/replay/replay_record.h"

namespace zintra {

// Reads at most kMaxRecordBytes of the regular file `path`, parses the round and checks its seeds. On failure a
// one-line reason for the player ("cannot read the file: ...", "malformed file: ...", "malformed
// seeds: ..."); the caller prefixes its program name and exits 2.
std::optional<std::string> LoadReplayFile(const std::string& path, ReplayRecord& out);

// The same checks and words for a file's text already in hand (a round the server sent back).
std::optional<std::string> ReadReplayText(const std::string& text, ReplayRecord& out);

}  // namespace zintra
