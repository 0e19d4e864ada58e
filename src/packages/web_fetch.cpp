/*
 * Turns a URL into a body or an error that a polling caller can read, whatever its source. Get
 * chooses by scheme: web addresses go to an engine request whose result Collect takes over, and
 * the rest are read as files and end in Finish. Both paths fill data_ or error_ first and set
 * done_ last, and the accessors read those fields only once isDone has answered true.
 */
#include "src/packages/web_fetch.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/packages/background_read.h"
#include "engine/web/web_request.h"

namespace zintra {
namespace {

constexpr std::string_view kFileScheme = "file://";

bool HasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

}  // namespace

WebFetch::WebFetch(std::string url) : url_(std::move(url)) {}

// Defined here, where WebRequest is a complete type, because the header only forward-declares it
// and unique_ptr needs the full type to delete it.
WebFetch::~WebFetch() = default;

std::shared_ptr<WebFetch> WebFetch::Get(std::string url, Options options) {
    auto fetch = std::make_shared<WebFetch>(url);
    if (url.empty()) {
        fetch->Finish({}, "empty URL");
        return fetch;
    }
    if (HasScheme(url, "http://") || HasScheme(url, "https://")) {
        fetch->request_ = engine::WebRequest::Get(std::move(url));
        if (options.maxBytes > 0) fetch->request_->maxBodyBytes = options.maxBytes;
        fetch->request_->downloadFile = std::move(options.toFile);
        fetch->request_->lane = std::move(options.lane);
        fetch->request_->Send();
        return fetch;
    }
    std::string path = HasScheme(url, kFileScheme) ? url.substr(kFileScheme.size()) : std::move(url);
    const std::uint64_t limit = options.maxBytes > 0 ? options.maxBytes : engine::WebRequest::defaultMaxBodyBytes;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A size that cannot be read does not end the fetch here; the read still goes ahead and
    // reports its own result.
    if (!ec && size > limit) {
        fetch->Finish({}, "the body of " + fetch->url_ + " is larger than its limit of " + std::to_string(limit) + " bytes");
        return fetch;
    }
    // The read holds the fetch alive until it is over, even if the requester is gone.
    engine::ReadFileInBackground(std::move(path), [fetch, toFile = std::move(options.toFile)](engine::Bytes data,
                                                                                               std::string error) {
        if (error.empty() && !toFile.empty()) {
            std::ofstream out(toFile, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
            // Closing flushes the buffered bytes, so a write that fails late still shows in the
            // test below and the partial file is removed.
            out.close();
            if (!out) {
                error = "cannot write " + toFile;
                std::error_code ignored;
                std::filesystem::remove(toFile, ignored);
            }
            data.clear();
        }
        fetch->Finish(std::move(data), std::move(error));
    });
    return fetch;
}

bool WebFetch::isDone() const {
    if (done_.load(std::memory_order_acquire)) return true;
    // collecting_ lets only the first poll that sees the finished request start the copy; later
    // polls just wait for done_.
    if (request_ && !collecting_ && request_->IsDone()) Collect();
    return done_.load(std::memory_order_acquire);
}

void WebFetch::Collect() const {
    collecting_ = true;
    // With no body in memory (a failure, or a body streamed into a file) there is nothing to
    // copy, and no reason to wait for a loading thread.
    if (!request_->error().empty() || request_->downloadText().empty()) {
        error_ = request_->error();
        done_.store(true, std::memory_order_release);
        return;
    }
    // The worker keeps the fetch, and with it the finished request, alive until it is done.
    engine::RunInBackground([self = std::const_pointer_cast<WebFetch>(shared_from_this())] {
        const std::string& body = self->request_->downloadText();
        self->data_.assign(body.begin(), body.end());
        // Set after the copy, so a thread that reads done_ as true also sees the whole body.
        self->done_.store(true, std::memory_order_release);
    });
}

float WebFetch::downloadProgress() const {
    if (isDone()) return 1.0f;
    return request_ ? request_->downloadProgress() : 0.0f;
}

void WebFetch::Finish(engine::Bytes data, std::string error) {
    data_ = std::move(data);
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
}

bool WebFetch::notStarted() const {
    return isDone() && request_ && request_->result() == engine::WebRequest::Result::NotStarted;
}

const std::string& WebFetch::error() const {
    static const std::string none;
    return isDone() ? error_ : none;
}

const engine::Bytes& WebFetch::data() const {
    // A static empty body keeps the returned reference valid without touching data_ while a
    // loading thread may be filling it.
    static const engine::Bytes none;
    return isDone() ? data_ : none;
}

const engine::Bytes& FetchedBody(const std::shared_ptr<WebFetch>& www, bool isOver) {
    static const engine::Bytes none;
    return isOver && www ? www->data() : none;
}

std::optional<std::string> FetchError(const std::shared_ptr<WebFetch>& www) {
    if (!www || www->error().empty()) return std::nullopt;
    return www->error();
}

}  // namespace zintra
