#pragma once
// The loading threads behind PackageLoadOperation: a small fixed pool fed in first-in first-out
// order. Started on first use, stopped (queued work dropped, running work finished) at exit.
#include <functional>

namespace engine {

void RunOnLoadWorker(std::function<void()> job);

}  // namespace engine
