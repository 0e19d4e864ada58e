#pragma once
// SheetMaker: makes the contact sheet of a round kept for review (the board after every shot) by
// running the game's own viewer, `zintra --replay FILE --export-sheet OUT --headless`, which this
// server cannot link (it names no SDL). One worker thread, one round at a time, oldest first; the
// sheet (or why none could be made) is stored with the round in the state file.
//
// The program is run without a shell, with an argument list the server builds from its own
// paths; the record it reads is the server's (the seeds it issued and the record it judged).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace zintra::dev {

class GameApi;

class SheetMaker {
public:
    // program: the zintra client; timeoutSeconds: a run that takes longer is killed and noted.
    SheetMaker(GameApi& game, std::filesystem::path program, int timeoutSeconds = 120);
    ~SheetMaker();  // stops the worker, killing a run in progress
    SheetMaker(const SheetMaker&) = delete;
    SheetMaker& operator=(const SheetMaker&) = delete;

    // Queues the rounds under review that have no sheet yet (after a restart, or a server that
    // ran without a program) and starts the worker.
    void Start();
    void Add(const std::string& roundId);
    // Blocks until every queued sheet is stored (for tests and benchmarks).
    void Drain();

private:
    void Work();
    void Make(const std::string& id);

    GameApi& game_;
    std::filesystem::path program_;
    int timeoutSeconds_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    bool busy_ = false, stopping_ = false;
    pid_t running_ = -1;
    std::thread worker_;
};

}  // namespace zintra::dev
