#pragma once
// A submitted round: its setup (seeds, colour count, settings, scene) and its replay record, the
// "gameVideo" text {"actions":[[e,b,l,p],...],"remain":[f,"board"]}. Records are outside input:
// the parser checks every shape and bound and never trusts a size it has not counted.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "src/replay/round_setup.h"

namespace zintra {

struct ReplayAction {
    int elapsedFrames = 0;  // e: frames of 1/60 s since the round began, when the shot was resolved
    int bullet = 0;         // b: bullet number of the fired bubble, modulo 10000
    int cell = 0;           // l: landing cell, row × kColumnCount + column
    int points = 0;         // p: what the shot scored
};

struct ReplayRecord {
    RoundSetup setup;
    std::vector<ReplayAction> actions;
    int remainFrames = 0;     // f: frames left at the last save
    std::string remainBoard;  // the board string at the last save
};

// Bounds on what a record may hold. A round of the longest allowed length cannot resolve more
// shots than this; anything larger is refused before it is stored.
inline constexpr std::size_t kMaxRecordBytes = 8u << 20;
inline constexpr std::size_t kMaxActions = 20000;
inline constexpr int kMaxReplayRows = 60;
// The longest "id" a record may carry (the tools echo it back), in bytes.
inline constexpr std::size_t kMaxRecordIdBytes = 200;

// Reads a "gameVideo" value (the JSON text, or the object itself) into the record's actions and
// remain. The numbers must be whole and fit 32 bits; what they mean is the verifier's business.
// False, with a one-line reason in `error`, when it is malformed.
bool ParseGameVideo(const nlohmann::json& video, ReplayRecord& out, std::string& error);
bool ParseGameVideoText(const std::string& text, ReplayRecord& out, std::string& error);

// Reads a whole submitted round: {"seeds": {...}, "colors": N, "settings": {...}, "scene": {...},
// "gameVideo": "...", "id": ...}. The optional "id", in a file as in a stream, is a whole number
// or a text of at most kMaxRecordIdBytes; it is checked last, so a record wrong in both is told
// of its round first. False, with a one-line reason in `error`, when it is malformed.
bool ParseReplayFile(const std::string& text, ReplayRecord& out, std::string& error);
// The same, from the parsed value.
bool ParseReplayValue(const nlohmann::json& file, ReplayRecord& out, std::string& error);

// The record as such a file, one line: seeds, colours, the round length and the record as a JSON
// value (which the parser takes as well as its text).
std::string ReplayFileText(const ReplayRecord& rec);

}  // namespace zintra
