/*
 * Keeps the main-thread half of an HTTP request and passes the transfer itself to the web thread.
 * Sending copies the public fields into a shared Transfer, which from then on is the only link
 * between the two threads. The web thread fills in the outcome and then sets `done`; the outcome
 * getters test that flag first and return a neutral value until it is set. Byte counts are
 * separate atomics, so progress can be read while the transfer runs.
 */
#include "engine/web/web_request.h"

#include <algorithm>
#include <cctype>

#include "engine/web/web_thread.h"

namespace engine {

WebRequest::WebRequest(std::string m, std::string u) : method(std::move(m)), url(std::move(u)) {}

WebRequest::~WebRequest() {
    // The web thread holds its own reference to the Transfer, so its callbacks stay valid after
    // this object is gone.
    if (transfer_ && !transfer_->done.load(std::memory_order_acquire)) Abort();
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_unique<WebRequest>("GET", std::move(url));
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
    auto r = std::make_unique<WebRequest>("POST", std::move(url));
    r->body = form.Encode();
    r->SetRequestHeader("Content-Type", std::string(WebForm::kContentType));
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Put(std::string url, std::string body) {
    auto r = std::make_unique<WebRequest>("PUT", std::move(url));
    r->body = std::move(body);
    return r;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    const auto same = [&](const auto& h) {
        // The four-iterator form also compares lengths, so "Accept" does not match
        // "Accept-Encoding".
        return std::equal(h.first.begin(), h.first.end(), name.begin(), name.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                      std::tolower(static_cast<unsigned char>(b)); });
    };
    // A later value of the same header replaces the earlier one (names are case-insensitive).
    auto it = std::find_if(headers_.begin(), headers_.end(), same);
    if (it != headers_.end()) it->second = std::move(value);
    else headers_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::Send() {
    // sent_ is never reset, so an object serves one transfer; fields changed after this point do
    // not reach it.
    if (sent_) return;
    sent_ = true;
    transfer_ = std::make_shared<detail::Transfer>();
    transfer_->method = method;
    transfer_->url = url;
    transfer_->body = body;
    transfer_->headers = headers_;
    transfer_->timeout = timeout;
    transfer_->stallTimeout = stallTimeout;
    transfer_->keepBody = downloadBuffer;
    transfer_->bodyFile = downloadFile;
    transfer_->maxBody = maxBodyBytes;
    transfer_->lane = lane;
    // Must come last: the web thread reads these plain fields without a lock once the transfer is
    // queued.
    detail::StartTransfer(transfer_);
}

void WebRequest::Abort() {
    if (!transfer_ || transfer_->done.load(std::memory_order_acquire)) return;
    transfer_->abort.store(true, std::memory_order_relaxed);
    // Without the wake, an idle web thread could sleep in its poll for up to a second before
    // seeing the flag.
    detail::WakeWebThread();
}

bool WebRequest::IsDone() const { return transfer_ && transfer_->done.load(std::memory_order_acquire); }

WebRequest::Result WebRequest::result() const {
    return IsDone() ? static_cast<Result>(transfer_->result) : Result::InProgress;
}

long WebRequest::responseCode() const { return IsDone() ? transfer_->status : 0; }

const std::string& WebRequest::error() const {
    static const std::string none;
    return IsDone() ? transfer_->error : none;
}

const std::string& WebRequest::downloadText() const {
    static const std::string none;
    return IsDone() ? transfer_->response : none;
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    if (!IsDone()) return {};
    std::string key(name);
    // Names are stored in lower case, so a lookup in any case matches.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = transfer_->responseHeaders.find(key);
    return it == transfer_->responseHeaders.end() ? std::string() : it->second;
}

uint64_t WebRequest::downloadedBytes() const {
    return transfer_ ? transfer_->received.load(std::memory_order_relaxed) : 0;
}

float WebRequest::downloadProgress() const {
    // Failed and aborted transfers report 1 too.
    if (IsDone()) return 1.0f;
    if (!transfer_) return 0.0f;
    const uint64_t total = transfer_->expected.load(std::memory_order_relaxed);
    // Also avoids dividing by zero; with a known size, 50 of 200 bytes gives 0.25.
    if (total == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(transfer_->received.load(std::memory_order_relaxed)) /
                              static_cast<float>(total));
}

}  // namespace engine
