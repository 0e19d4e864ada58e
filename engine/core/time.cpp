#include "engine/core/time.h"

#include <chrono>

namespace engine {
namespace {
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

SteadyClock::SteadyClock() : last_ns_(NowNs()) {}

double SteadyClock::NextFrameDelta() {
    int64_t now = NowNs();
    double dt = static_cast<double>(now - last_ns_) * 1e-9;
    last_ns_ = now;
    // A debugger stop or a suspended phone must not turn into one giant game step.
    return dt > 0.25 ? 0.25 : dt;
}

}  // namespace engine
