/*
 * Moves work off the calling thread by queueing it on the loading workers. A file read becomes a
 * job that owns its path and callback, so the caller's strings may go away at once.
 */
#include "engine/packages/background_read.h"

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <fstream>

#include "engine/packages/internal/load_workers.h"

namespace engine {

void ReadFileInBackground(std::string path, std::function<void(Bytes data, std::string error)> done) {
    RunOnLoadWorker([path = std::move(path), done = std::move(done)] {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) {
            done({}, "cannot open file " + path + ": " + std::strerror(errno));
            return;
        }
        // Opened at the end, so tellg gives the size; its failure value, -1, is clamped to 0.
        Bytes data(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!in) {
            done({}, "cannot read file " + path + ": " + std::strerror(errno));
            return;
        }
        done(std::move(data), "");
    });
}

void RunInBackground(std::function<void()> job) { RunOnLoadWorker(std::move(job)); }

}  // namespace engine
