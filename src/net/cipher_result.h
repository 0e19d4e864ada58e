#pragma once
// Outcome of a cipher or decoding step: the value, or the reason it could not be produced. A
// failed step never carries a partial value.
#include <string>
#include <utility>

namespace zintra {

struct CipherResult {
    std::string value;
    std::string error;  // empty on success

    static CipherResult Ok(std::string v) { return {std::move(v), {}}; }
    static CipherResult Fail(std::string why) { return {{}, std::move(why)}; }
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

}  // namespace zintra
