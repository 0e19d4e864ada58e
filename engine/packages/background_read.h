#pragma once
// Work off the main thread, on the engine's loading threads (whose pool stays the engine's own):
// reading a whole file, for callers that must not block a frame on the disk, or any job too long
// for a frame. `done` runs on a loading thread with the bytes, or with empty
// bytes and the reason; it must hand its result over to the main thread itself (an atomic flag
// the caller polls, as the loaders do).
#include <functional>
#include <string>

#include "engine/core/bytes.h"

namespace engine {

void ReadFileInBackground(std::string path, std::function<void(Bytes data, std::string error)> done);

// Runs `job` on a loading thread, in first-in first-out order with the other loading work.
void RunInBackground(std::function<void()> job);

}  // namespace engine
