/*
 * Runs work on a load worker, which holds its own shared_ptr, so the job outlives a caller that
 * drops it.
 */
#include "src/update/background_job.h"

#include "engine/packages/load_workers.h"

namespace zintra {

std::shared_ptr<BackgroundJob> BackgroundJob::Run(std::string name, std::function<std::string()> work) {
    auto job = std::make_shared<BackgroundJob>();
    job->name_ = std::move(name);
    engine::RunOnLoadWorker([job, work = std::move(work)] {
        job->error_ = work();
        // Pairs with the acquire in IsDone: a reader that sees true also sees error_ complete.
        job->done_.store(true, std::memory_order_release);
    });
    return job;
}

}  // namespace zintra
