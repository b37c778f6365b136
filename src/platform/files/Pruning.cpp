// SPDX-License-Identifier: GPL-3.0-or-later
// Thinning the generations after the save that made one has returned, on a
// thread of the process's own, under the generations folder's lock.
#include "Generations.h"

#include "BatchSteps.h"
#include "Disk.h"
#include "files/FileBatch.h"
#include "files/FolderLock.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace marvolin::batch {

namespace {

struct Job {
    std::string lockFolder, place;
    std::vector<std::string> files, recordFolders;
    std::int64_t now;
};

// Under the lock the saves take, no save of any process is under way:
// what a prune or a save stopped in the place left is finished first,
// unless a record names it.
void PruneHeld(const Job &job)
{
    if (!FileBatch::HasRecord(job.recordFolders))
        RemoveGenerationLeftovers(job.place);
    PruneGenerations(job.place, GenerationsIn(job.place, job.files), job.now);
}

void PruneNow(const Job &job)
{
    const FolderLock lock(job.lockFolder, FolderLock::Use::Writing);
    PruneHeld(job);
}

// One thread, made at the first prune, taking the jobs in turn; the
// process's end waits for the one in hand and those still waiting.
class Pruner {
public:
    ~Pruner()
    {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void Add(Job job)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        // A later prune of the same place does all an earlier would.
        std::erase_if(waiting_, [&job](const Job &one) { return one.place == job.place; });
        waiting_.push_back(std::move(job));
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { Run(); });
            } catch (const std::system_error &) {
                // No thread to be had: pruned now, before the save returns,
                // under the lock its caller holds.
                const Job now = std::move(waiting_.back());
                waiting_.clear();
                hold.unlock();
                Attempt(now, PruneHeld);
                return;
            }
        }
        changed_.notify_all();
    }

    void Wait()
    {
        if (std::this_thread::get_id() == thread_.get_id())
            return;
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [this] { return waiting_.empty() && !busy_; });
    }

private:
    static void Attempt(const Job &job, void (*prune)(const Job &) = PruneNow)
    {
        try {
            prune(job);
        } catch (...) {
            // The lock not had, a folder gone: the next save prunes again.
        }
    }

    void Run()
    {
        std::unique_lock<std::mutex> hold(mutex_);
        for (;;) {
            changed_.wait(hold, [this] { return stop_ || !waiting_.empty(); });
            if (waiting_.empty())
                return;
            const Job job = std::move(waiting_.front());
            waiting_.pop_front();
            busy_ = true;
            hold.unlock();
            Attempt(job);
            hold.lock();
            busy_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> waiting_;
    bool busy_ = false, stop_ = false;
    std::thread thread_;
};

Pruner &ThePruner()
{
    static Pruner pruner;
    return pruner;
}

} // namespace

void PruneLater(const std::string &lockFolder, const std::string &place, const std::vector<std::string> &files,
                const std::vector<std::string> &recordFolders, std::int64_t now)
{
    ThePruner().Add({lockFolder, place, files, recordFolders, now});
}

void WaitForPruning()
{
    ThePruner().Wait();
}

} // namespace marvolin::batch
