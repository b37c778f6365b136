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
#include <memory>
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

class Pruner;
Pruner &ThePruner();

// One thread, made at the first prune, taking the jobs in turn; the
// process's end waits for the one in hand and those still waiting. A
// process forked from this one (without a new program) has no such thread
// and nothing under way: it starts afresh.
class Pruner {
public:
    Pruner()
    {
        disk::OnFork([] { ThePruner().state_->mutex.lock(); }, [] { ThePruner().state_->mutex.unlock(); },
                     [] { ThePruner().state_ = new State; }); // the parent's, held, is left as it is
    }
    ~Pruner()
    {
        {
            const std::lock_guard<std::mutex> hold(state_->mutex);
            state_->stop = true;
        }
        state_->changed.notify_all();
        if (state_->thread)
            state_->thread->join();
        delete state_;
    }

    void Add(Job job)
    {
        State &state = *state_;
        std::unique_lock<std::mutex> hold(state.mutex);
        // A later prune of the same place does all an earlier would.
        std::erase_if(state.waiting, [&job](const Job &one) { return one.place == job.place; });
        state.waiting.push_back(std::move(job));
        if (!state.thread) {
            try {
                state.thread = std::make_unique<std::thread>([&state] { Run(state); });
            } catch (const std::system_error &) {
                // No thread to be had: pruned now, before the save returns,
                // under the lock its caller holds.
                const Job now = std::move(state.waiting.back());
                state.waiting.clear();
                hold.unlock();
                Attempt(now, PruneHeld);
                return;
            }
        }
        state.changed.notify_all();
    }

    void Wait()
    {
        State &state = *state_;
        if (state.thread && std::this_thread::get_id() == state.thread->get_id())
            return;
        std::unique_lock<std::mutex> hold(state.mutex);
        state.changed.wait(hold, [&state] { return state.waiting.empty() && !state.busy; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Job> waiting;
        bool busy = false, stop = false;
        std::unique_ptr<std::thread> thread;
    };

    static void Attempt(const Job &job, void (*prune)(const Job &) = PruneNow)
    {
        try {
            prune(job);
        } catch (...) {
            // The lock not had, a folder gone: the next save prunes again.
        }
    }

    static void Run(State &state)
    {
        std::unique_lock<std::mutex> hold(state.mutex);
        for (;;) {
            state.changed.wait(hold, [&state] { return state.stop || !state.waiting.empty(); });
            if (state.waiting.empty())
                return;
            const Job job = std::move(state.waiting.front());
            state.waiting.pop_front();
            state.busy = true;
            hold.unlock();
            Attempt(job);
            hold.lock();
            state.busy = false;
            state.changed.notify_all();
        }
    }

    friend Pruner &ThePruner();
    State *state_ = new State;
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
