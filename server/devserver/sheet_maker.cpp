/*
 * Turns queued round ids into stored pictures by running an outside program on a temporary copy of
 * each record. Ids enter at start-up or one by one, and a single thread takes them from the front,
 * runs the program, waits for it and stores either the picture or a problem text. The queue, the
 * busy and stopping flags and the running process id are shared under one mutex, with one
 * condition variable announcing changes. Shutdown sets the flag and kills the child before
 * joining, so the join need not wait for the timeout.
 */
#include "server/devserver/sheet_maker.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "server/devserver/game_api.h"
#include "server/devserver/game_store.h"

extern char** environ;

namespace zintra::dev {

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file; Make relies on
// this to notice a missing picture.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The last non-empty line of a program's output: its own reason for failing.
std::string LastLine(const std::string& text) {
    std::size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return {};
    const std::size_t start = text.find_last_of('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Removes a folder of the worker's own when it goes out of scope.
struct Scratch {
    std::filesystem::path path;
    ~Scratch() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

SheetMaker::SheetMaker(GameApi& game, std::filesystem::path program, int timeoutSeconds)
    : game_(game), program_(std::move(program)), timeoutSeconds_(timeoutSeconds) {}

SheetMaker::~SheetMaker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // The check matters: running_ is -1 between runs, and kill with -1 would signal every
        // process the server may signal.
        if (running_ > 0) ::kill(running_, SIGKILL);
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Call once: assigning to a thread that is still joinable ends the process. Ids added earlier stay
// ahead of the ones found here.
void SheetMaker::Start() {
    const std::vector<std::string> missing = game_.store().RoundsWithoutSheet();
    {
        std::lock_guard lock(mutex_);
        queue_.insert(queue_.end(), missing.begin(), missing.end());
    }
    worker_ = std::thread([this] { Work(); });
}

void SheetMaker::Add(const std::string& roundId) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(roundId);
    }
    changed_.notify_all();
}

void SheetMaker::Drain() {
    std::unique_lock lock(mutex_);
    // busy_ covers the round already taken off the queue but not yet stored. Stopping also ends
    // the wait, with ids possibly still queued.
    changed_.wait(lock, [this] { return (queue_.empty() && !busy_) || stopping_; });
}

void SheetMaker::Work() {
    for (;;) {
        std::string id;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
            if (stopping_) return;
            id = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock as the pop, so Drain cannot see an empty queue and an idle
            // worker in between.
            busy_ = true;
        }
        Make(id);
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        changed_.notify_all();
    }
}

void SheetMaker::Make(const std::string& id) {
    Sheet sheet;
    sheet.made = game_.Now();
    // An empty problem means success. The sheet is captured by reference, so a picture set later
    // is stored too.
    const auto store = [&](std::string problem) {
        sheet.problem = std::move(problem);
        game_.store().PutSheet(id, sheet);
    };
    const std::optional<std::string> record = game_.RecordFile(id);
    if (!record) return store("the round has no judged record");
    std::error_code ec;
    // mkdtemp replaces the six X's in place, so pattern then holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "zintra-sheet-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) return store("no temporary folder for the program");
    Scratch scratch{pattern};
    const std::filesystem::path file = scratch.path / "round.json", png = scratch.path / "sheet.png",
                                output = scratch.path / "output.txt";
    // The temporary stream closes at the end of this statement, so the record is flushed before
    // the program starts.
    std::ofstream(file, std::ios::binary) << *record;

    // The client's own folders inside the scratch one, so that a run writes nothing of the
    // operator's.
    const std::vector<std::string> args = {program_.string(), "--headless",
                                           "--persistent",    (scratch.path / "persistent").string(),
                                           "--cache",         (scratch.path / "cache").string(),
                                           "--replay",        file.string(),
                                           "--export-sheet",  png.string()};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Errors join normal output in one file, where LastLine looks for the reason.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The server's sockets and state file stay the server's.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    int spawned;
    {
        // Spawning and recording the id share one lock, so the destructor either prevents the
        // start or finds a child to kill.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            posix_spawn_file_actions_destroy(&actions);
            return;
        }
        spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        if (spawned == 0) running_ = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return store("the sheet program " + program_.string() + " cannot be run: " + std::strerror(spawned));

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
    int status = 0;
    bool timedOut = false;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || done < 0) break;
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    bool stopped;
    {
        std::lock_guard lock(mutex_);
        running_ = -1;
        stopped = stopping_;
    }
    // A run cut short by the server stopping is made again at the next start.
    if (stopped) return;
    if (timedOut) return store("the sheet program took longer than " + std::to_string(timeoutSeconds_) + " s");
    // Exit code 2 with the last line "bad record" gives "the sheet program exited 2: bad record";
    // death by a signal gives "was killed" instead.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string why = LastLine(ReadFile(output));
        return store("the sheet program " +
                     (WIFEXITED(status) ? "exited " + std::to_string(WEXITSTATUS(status)) : std::string("was killed")) +
                     (why.empty() ? "" : ": " + why));
    }
    sheet.png = ReadFile(png);
    if (sheet.png.empty()) return store("the sheet program wrote no picture");
    store("");
}

}  // namespace zintra::dev
