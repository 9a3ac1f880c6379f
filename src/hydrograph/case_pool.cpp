/*
 * Runs work(i) for each index below `count` on several threads, while the calling thread runs
 * done(i) strictly in index order. Workers draw indices from a shared counter and mark finished
 * cases; the caller waits for the next index in line, so an early result waits for its
 * predecessors. The first exception from either side ends the handing out of cases and is rethrown
 * once the workers have ended.
 */
#include "hydrograph/case_pool.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

class CasePool {
public:
    CasePool(std::size_t count, const std::function<void(std::size_t)>& work)
        : count_(count), work_(work), finished_(count, false) {}

    // Joins the workers also when done() throws on the calling thread.
    ~CasePool() {
        Stop(nullptr);
        for (std::thread& worker : workers_) worker.join();
    }

    // Starts up to `jobs` workers; false if not even one could be started.
    bool Start(std::size_t jobs) {
        for (std::size_t j = 0; j < jobs; ++j) {
            try {
                workers_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // no more threads: the ones started do the work
            }
        }
        return !workers_.empty();
    }

    // Waits until case `i` is finished; false if the pool stopped first.
    bool WaitFor(std::size_t i) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return finished_[i] || stopped_; });
        // After a stop even a finished case yields false, so done() is not begun for it.
        return finished_[i] && !stopped_;
    }

    void Stop(std::exception_ptr error) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (error && !error_) error_ = error;
        stopped_ = true;
        changed_.notify_all();
    }

    // The first exception of a worker, once all workers have ended.
    std::exception_ptr Join() {
        for (std::thread& worker : workers_) worker.join();
        // Leaves the destructor nothing to join; joining a thread twice would throw.
        workers_.clear();
        return error_;
    }

private:
    void Work() {
        for (;;) {
            std::size_t i;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                // A stop takes effect only here, between cases: work already begun runs to its
                // end.
                if (stopped_ || next_ == count_) return;
                i = next_++;
            }
            try {
                work_(i);
            } catch (...) {
                Stop(std::current_exception());
                return;
            }
            const std::lock_guard<std::mutex> lock(mutex_);
            // Needs the lock even for distinct cases, as vector<bool> packs neighbouring flags
            // into shared storage.
            finished_[i] = true;
            changed_.notify_all();
        }
    }

    const std::size_t count_;
    // A reference, so the function must outlive the pool; workers call it concurrently, outside
    // the lock.
    const std::function<void(std::size_t)>& work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::vector<bool> finished_;
    bool stopped_ = false;
    std::exception_ptr error_;
    std::vector<std::thread> workers_;
};

}  // namespace

void RunInCaseOrder(std::size_t count, std::size_t jobs,
                    const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& done) {
    if (count == 0) return;
    // With 8 jobs and 3 cases, 3 workers start; a single case takes the serial loop below.
    if (jobs > count) jobs = count;
    if (jobs > 1) {
        CasePool pool(count, work);
        if (pool.Start(jobs)) {
            std::size_t i = 0;
            try {
                for (; i < count && pool.WaitFor(i); ++i) done(i);
            } catch (...) {
                pool.Stop(std::current_exception());
            }
            if (const std::exception_ptr error = pool.Join()) std::rethrow_exception(error);
            return;
        }
    }
    // No case has run yet if no thread could be started, so this begins at 0.
    for (std::size_t i = 0; i < count; ++i) {
        work(i);
        done(i);
    }
}
