/*
 * Builds the review desk's HTML as strings and works out the figures that compare players. For a
 * player's page, SignalsOf reduces a list of rounds to two medians and a share, StandingOf ranks
 * one such value among the other players' values, and PlayerBody prints both. QueueBody prints the
 * waiting rounds with their decision forms. Page wraps a finished body without escaping it, so
 * whatever builds a body must pass outside text through HtmlEscape first. The functions share no
 * mutable state.
 */
#include "server/devserver/review_pages.h"

#include <cstdio>
#include <ctime>

#include "src/replay/fair_play.h"

namespace zintra::dev {

namespace {

// Written into the style element as it stands. The class names are the ones the builders below
// use, along with "ok" and "refused", which the desk's messages carry.
constexpr const char* kStyle = R"css(
body{font:14px/1.4 sans-serif;margin:0;color:#222;background:#f6f6f8}
header{background:#2b3a55;color:#fff;padding:8px 16px;display:flex;gap:16px;align-items:center}
header a{color:#fff}header form{margin-left:auto}
main{padding:12px 16px}
table{border-collapse:collapse;background:#fff;width:100%}
th,td{border:1px solid #ccd;padding:4px 6px;text-align:left;vertical-align:top}
th{background:#e8eaf0}
.round{background:#fff;border:1px solid #ccd;margin:0 0 16px;padding:8px 12px}
.round h2{font-size:15px;margin:0 0 6px;font-family:monospace}
.facts{display:grid;grid-template-columns:max-content 1fr;gap:2px 12px;margin:0 0 8px}
.facts dt{color:#556}.facts dd{margin:0}
.sheet img{max-width:100%;border:1px solid #aab}
.note{color:#666;font-style:italic}
.decide{display:flex;gap:12px;flex-wrap:wrap;margin-top:8px}
.decide form{display:flex;flex-direction:column;gap:4px}
textarea{width:22em;height:3em}
.ok{background:#e4f4e4;border:1px solid #9c9;padding:8px}
.refused{background:#f8e4e4;border:1px solid #c99;padding:8px}
.num{text-align:right;font-variant-numeric:tabular-nums}
)css";

std::string Fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// The unit appears only beside a value: 1.5 with three digits and " s" gives "1.500 s", while a
// missing value gives a bare dash.
std::string Or(const std::optional<double>& v, int digits, std::string_view unit = "") {
    return v ? Fixed(*v, digits) + std::string(unit) : "—";
}

// Splits the stored reason at "; ", so "a; b" gives two items and a semicolon without a space
// stays inside its item. Lateness is added last from the times, so a late round shows a reason
// even when the stored text is empty: a deadline of 1000 and a submission at 1012 read "12 s after
// its deadline".
std::vector<std::string> Reasons(const RoundOutcome& r) {
    std::vector<std::string> out;
    std::string_view text = r.reason;
    while (!text.empty()) {
        const std::size_t cut = text.find("; ");
        out.emplace_back(text.substr(0, cut));
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 2);
    }
    if (r.state == "late")
        out.push_back("submitted " + std::to_string(r.submitted - r.deadline) + " s after its deadline (" +
                      UtcTime(r.deadline) + ")");
    return out;
}

std::string ScoreRange(const RoundOutcome& r) {
    // Without an upper bound the score stands alone: 120 prints as "120", and with a bound of 150
    // as "120 to 150".
    const int64_t top = r.scoreMax.value_or(r.score);
    return top == r.score ? std::to_string(r.score) : std::to_string(r.score) + " to " + std::to_string(top);
}

std::string NarrowShare(const RoundFigures& f) {
    // Also guards the division below against a round without scoring shots. 3 narrow shots of 12
    // print as "3 of 12 (25 %)".
    if (!f.known || f.scoringShots == 0) return "—";
    return std::to_string(f.narrowShots) + " of " + std::to_string(f.scoringShots) + " (" +
           Fixed(100.0 * static_cast<double>(f.narrowShots) / static_cast<double>(f.scoringShots), 0) + " %)";
}

// The verdict, after "late, " for a round submitted after its deadline.
std::string JudgedText(const RoundOutcome& r) { return r.state == "late" ? "late, " + r.verdict : r.verdict; }

// Keeps an empty list away from Median and turns it into "no value", which the pages print as a
// dash.
std::optional<double> MedianOrNone(std::vector<double> v) {
    if (v.empty()) return std::nullopt;
    return Median(std::move(v));
}

std::string StandingText(const Standing& s) {
    if (!s.percentile) return s.players <= 1 ? "no other player to compare with" : "—";
    // The count includes the player shown: ranked against three others, it reads "of 4 players".
    return "percentile " + Fixed(*s.percentile, 0) + " of " + std::to_string(s.players) + " players";
}

}  // namespace

// Both kinds of quote are replaced too, so the result fits inside an attribute as well as between
// tags. Bytes of UTF-8 letters pass unchanged. Apply it once only: a second pass would turn "&lt;"
// into "&amp;lt;" and show the entity itself.
std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string UtcTime(int64_t t) {
    // Zero means that no time was recorded, so it is not printed as the start of 1970.
    if (t == 0) return "—";
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    // The reentrant form, because pages are built on several worker threads and gmtime shares one
    // buffer.
    gmtime_r(&tt, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

// `title` is plain text and is escaped in both places; `body` must be finished HTML. With a
// session the header gains the logout form, whose hidden csrf is the field that Logout checks.
std::string Page(std::string_view title, const std::string& body, const std::optional<PageSession>& session) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) +
                      "</title><style>" + kStyle + "</style></head><body><header><strong>Zintra review desk</strong>";
    if (session) {
        out += "<a href=\"/review/\">Queue</a><span>session " + HtmlEscape(session->name) +
               "</span><form method=\"post\" action=\"/review/logout\"><input type=\"hidden\" name=\"csrf\" value=\"" +
               HtmlEscape(session->csrf) + "\"><button>Log out</button></form>";
    }
    out += "</header><main><h1>" + HtmlEscape(title) + "</h1>" + body + "</main></body></html>\n";
    return out;
}

std::string LoginPage(std::string_view message) {
    std::string body;
    if (!message.empty()) body += "<p class=\"refused\" id=\"message\">" + HtmlEscape(message) + "</p>";
    // No csrf field here: it belongs to a session, and none exists before the login.
    body += "<form method=\"post\" action=\"/review/login\"><label>Desk token <input type=\"password\" name=\"token\" "
            "id=\"token\" autocomplete=\"off\" required></label> <button id=\"login\">Log in</button></form>";
    return Page("Log in", body);
}

// Prints the entries in the order given, so the caller must pass them oldest first for the opening
// sentence to hold.
std::string QueueBody(const std::vector<QueueEntry>& entries, const std::string& csrf) {
    std::string out = "<p id=\"count\">" + std::to_string(entries.size()) +
                      (entries.size() == 1 ? " round waits" : " rounds wait") +
                      " for a decision, oldest submission first.</p>";
    for (const QueueEntry& e : entries) {
        const RoundOutcome& r = e.round;
        // Escaped once and reused in element ids, links and form actions below.
        const std::string id = HtmlEscape(r.id);
        out += "<section class=\"round\" id=\"round-" + id + "\"><h2>" + id + "</h2><dl class=\"facts\">";
        out += "<dt>Player</dt><dd><a href=\"/review/player/" + std::to_string(r.player) + "\">" +
               HtmlEscape(e.playerName) + " (" + std::to_string(r.player) + ")</a></dd>";
        out += "<dt>Started</dt><dd>" + UtcTime(r.started) + "</dd>";
        out += "<dt>Submitted</dt><dd>" + UtcTime(r.submitted) + "</dd>";
        out += "<dt>Judged</dt><dd>" + HtmlEscape(JudgedText(r)) + "</dd>";
        out += "<dt>Verified score</dt><dd>" + ScoreRange(r) + "</dd>";
        out += "<dt>Median think time</dt><dd>" + Or(r.figures.thinkMedian, 3, " s") + "</dd>";
        out += "<dt>Narrow scoring shots</dt><dd>" + NarrowShare(r.figures) + "</dd>";
        out += "<dt>Reasons</dt><dd><ul class=\"reasons\">";
        for (const std::string& reason : Reasons(r)) out += "<li>" + HtmlEscape(reason) + "</li>";
        out += "</ul></dd>";
        out += "<dt>Record</dt><dd><a href=\"/review/round/" + id + "/record.json\" download>round-" + id +
               ".json</a> (for <code>zintra --replay</code>)</dd></dl>";
        out += "<div class=\"sheet\">";
        // Three cases that must stay apart: sheets are switched off, the sheet is not stored yet,
        // or it is stored without an image and carries a problem text instead. Only the second is
        // worth a reload.
        if (!e.sheetsOn) {
            out += "<p class=\"note\">No contact sheet: this server runs without <code>--sheet-program</code>.</p>";
        } else if (!e.sheet) {
            out += "<p class=\"note\">The contact sheet is being made; reload the page.</p>";
        } else if (e.sheet->png.empty()) {
            out += "<p class=\"note\">No contact sheet: " + HtmlEscape(e.sheet->problem) + "</p>";
        } else {
            out += "<a href=\"/review/round/" + id + "/sheet.png\"><img alt=\"the board after every shot\" src=\"/review/round/" +
                   id + "/sheet.png\"></a>";
        }
        out += "</div><div class=\"decide\">";
        const std::string hidden = "<input type=\"hidden\" name=\"csrf\" value=\"" + HtmlEscape(csrf) + "\">";
        // A late round can also have been judged invalid, so the verdict is tested and not the
        // state. Leaving out the form only spares the operator a refusal; the store still answers
        // Invalid to such a post.
        if (r.verdict != "invalid") {
            out += "<form method=\"post\" action=\"/review/" + id + "/approve\">" + hidden +
                   "<textarea name=\"note\" required placeholder=\"why it is paid\"></textarea><button class=\"approve\">"
                   "Approve: pay " + std::to_string(e.prizeIfApproved) + " coins</button></form>";
        } else {
            out += "<p class=\"note\">An invalid round cannot be paid.</p>";
        }
        out += "<form method=\"post\" action=\"/review/" + id + "/reject\">" + hidden +
               "<textarea name=\"note\" required placeholder=\"why it is refused\"></textarea><button class=\"reject\">"
               "Reject: pay nothing</button></form></div></section>";
    }
    return out;
}

PlayerSignals SignalsOf(const std::vector<RoundOutcome>& rounds) {
    std::vector<double> thinks, scores;
    int64_t scoring = 0, narrow = 0;
    for (const RoundOutcome& r : rounds) {
        // Invalid rounds count towards none of the signals, though PlayerBody still lists them.
        if (r.verdict == "invalid") continue;
        scores.push_back(static_cast<double>(r.score));
        // The score is taken before this test, so a round without figures still counts in the
        // score median.
        if (!r.figures.known) continue;
        if (r.figures.thinkMedian) thinks.push_back(*r.figures.thinkMedian);
        scoring += r.figures.scoringShots;
        narrow += r.figures.narrowShots;
    }
    PlayerSignals s;
    s.thinkMedian = MedianOrNone(std::move(thinks));
    // Shots are pooled over all rounds, so long rounds weigh more: 1 of 2 and 2 of 18 give 3 of
    // 20, or 15 %, not the mean of 50 % and 11 %.
    if (scoring > 0) s.narrowShare = static_cast<double>(narrow) / static_cast<double>(scoring);
    s.scoreMedian = MedianOrNone(std::move(scores));
    return s;
}

// The percentile is the share of others with a lower value, with ties counted as half. For 5
// against 3, 5, 8 and one missing value, lower is 1.5 of 3 compared, which gives percentile 50
// among 4 players.
Standing StandingOf(std::optional<double> mine, const std::vector<std::optional<double>>& others) {
    Standing s;
    if (!mine) return s;
    s.players = 1;
    double lower = 0.0;
    int compared = 0;
    for (const std::optional<double>& v : others) {
        if (!v) continue;
        ++compared;
        ++s.players;
        if (*v < *mine) lower += 1.0;
        else if (*v == *mine) lower += 0.5;
    }
    // With nobody to compare, the percentile stays unset instead of dividing by zero.
    if (compared > 0) s.percentile = 100.0 * lower / compared;
    return s;
}

// The number of judged rounds counts invalid ones too, so it can be larger than the number behind
// the signals.
std::string PlayerBody(const PlayerView& v) {
    std::string out = "<p>" + HtmlEscape(v.player.name) + ", player " + std::to_string(v.player.id) + ", balance " +
                      std::to_string(v.player.balance) + " coins; " + std::to_string(v.rounds.size()) +
                      " judged rounds.</p>";
    out += "<h2>Against all players</h2><table id=\"signals\"><tr><th>Signal</th><th>This player</th><th>Standing</th>"
           "<th>Read it as</th></tr>";
    out += "<tr><td>Median think time</td><td class=\"num\">" + Or(v.signals.thinkMedian, 3, " s") + "</td><td>" +
           StandingText(v.think) + "</td><td>a low percentile: quicker than most, shot after shot</td></tr>";
    out += "<tr><td>Scoring shots through windows narrower than a pixel</td><td class=\"num\">" +
           (v.signals.narrowShare ? Fixed(100.0 * *v.signals.narrowShare, 1) + " %" : std::string("—")) + "</td><td>" +
           StandingText(v.narrow) + "</td><td>a high percentile: more precise than most</td></tr>";
    out += "<tr><td>Median score</td><td class=\"num\">" + Or(v.signals.scoreMedian, 0) + "</td><td>" +
           StandingText(v.score) + "</td><td>a high percentile: at the top, round after round</td></tr></table>";
    out += "<h2>Rounds</h2><table id=\"rounds\"><tr><th>Round</th><th>Submitted</th><th>Verdict</th><th>Score</th>"
           "<th>Prize</th><th>Median think</th><th>Narrow scoring shots</th><th>Review</th></tr>";
    for (const RoundOutcome& r : v.rounds) {
        // Empty for a round without a review, in which case the last cell is left blank and its
        // note, session and time are not printed.
        const std::string review = ReviewLabel(r);
        // The prize column adds what was paid on judging to what a review paid, so an approved
        // round shows its full sum.
        out += "<tr><td><code>" + HtmlEscape(r.id) + "</code></td><td>" + UtcTime(r.submitted) + "</td><td>" +
               HtmlEscape(JudgedText(r)) + "</td><td class=\"num\">" +
               ScoreRange(r) + "</td><td class=\"num\">" + std::to_string(r.prize + r.reviewPrize) +
               "</td><td class=\"num\">" + Or(r.figures.thinkMedian, 3, " s") + "</td><td class=\"num\">" +
               NarrowShare(r.figures) + "</td><td>" +
               (review.empty() ? std::string()
                               : HtmlEscape(review) + "<br><span class=\"note\">" + HtmlEscape(r.reviewNote) + " (" +
                                     HtmlEscape(r.reviewSession) + ", " + UtcTime(r.reviewed) + ")</span>") +
               "</td></tr>";
    }
    out += "</table>";
    return out;
}

}  // namespace zintra::dev
