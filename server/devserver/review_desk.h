#pragma once
// ReviewDesk: the admin port's web page where an operator settles the rounds the verifier could
// not (judged `suspicious`, or submitted `late`) and sees a player's rounds side by side
// (docs/server-protocol.md, "The review desk"). Plain server-made HTML.
//
// Access: POST /review/login with the form field "token" (the content of --review-token-file)
// opens a session: an HttpOnly, SameSite=Strict cookie that expires. Every other /review/ path
// answers 401 without one. Every form that changes state carries the session's "csrf" field.
// The token and the cookie are compared in constant time; neither is ever put in a page, a path
// or the state file (a decision keeps the session's public name).
//
// Threads: called on the server's worker threads; sessions are guarded by the desk's mutex.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/devserver/reply.h"

namespace httplib {
struct Request;
}

namespace zintra::dev {

class GameApi;
class SheetMaker;

struct ReviewOptions {
    std::string token;                 // empty: the desk is off (every /review/ path is 404)
    std::filesystem::path sheetProgram;  // the zintra client that draws contact sheets; empty: none
    int64_t sessionSeconds = 8 * 3600;   // a session ends this long after its login
    int maxSessions = 64;                // the oldest is closed when more log in
};

class ReviewDesk {
public:
    ReviewDesk(ReviewOptions options, GameApi& game);
    ~ReviewDesk();
    ReviewDesk(const ReviewDesk&) = delete;
    ReviewDesk& operator=(const ReviewDesk&) = delete;

    // Starts the sheet worker (and makes the sheets a stopped server left unmade).
    void Start();
    // A round was judged late or suspicious (from the judging thread).
    void RoundJudged(const std::string& id);
    // Waits until every queued contact sheet is stored.
    void DrainSheets();

    // Whether the path is the desk's ("/review" or below it).
    static bool Owns(const std::string& path);
    Reply Handle(const httplib::Request& req);

private:
    struct Session {
        std::string csrf;
        std::string name;  // public: shown and stored with decisions
        int64_t expires = 0;
    };
    enum class Access { Ok, None, Expired };
    Access Find(const httplib::Request& req, Session& session);
    Reply Login(const httplib::Request& req);
    Reply Logout(const httplib::Request& req, const Session& session);
    Reply Decide(const std::string& id, bool approve, const httplib::Request& req, const Session& session);
    Reply Queue(const Session& session) const;
    Reply PlayerPage(const std::string& id, const Session& session) const;
    Reply SheetPng(const std::string& id) const;
    Reply RecordJson(const std::string& id) const;

    ReviewOptions options_;
    GameApi& game_;
    std::unique_ptr<SheetMaker> sheets_;
    std::mutex mutex_;
    std::map<std::string, Session> sessions_;  // by the SHA-256 of the cookie
};

}  // namespace zintra::dev
