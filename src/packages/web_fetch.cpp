#include "src/packages/web_fetch.h"

#include <cctype>
#include <fstream>
#include <algorithm>

#include "engine/packages/load_workers.h"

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

std::shared_ptr<WebFetch> WebFetch::Get(std::string url) {
    auto fetch = std::make_shared<WebFetch>(url);
    if (HasScheme(url, "http://") || HasScheme(url, "https://")) {
        fetch->Finish({}, "HTTP requests are not available in this build");
        return fetch;
    }
    if (url.empty()) {
        fetch->Finish({}, "empty URL");
        return fetch;
    }
    std::string path = HasScheme(url, kFileScheme) ? url.substr(kFileScheme.size()) : url;
    engine::RunOnLoadWorker([fetch, path = std::move(path)] {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) {
            fetch->Finish({}, "cannot open file " + path);
            return;
        }
        engine::Bytes data(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!in) {
            fetch->Finish({}, "cannot read file " + path);
            return;
        }
        fetch->Finish(std::move(data), "");
    });
    return fetch;
}

void WebFetch::Finish(engine::Bytes data, std::string error) {
    data_ = std::move(data);
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
}

const std::string& WebFetch::error() const {
    static const std::string none;
    return isDone() ? error_ : none;
}

const engine::Bytes& WebFetch::data() const {
    static const engine::Bytes none;
    return isDone() ? data_ : none;
}

}  // namespace zintra
