#include "ensemble/case_pool.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The short-memory flag of the outermost run that this thread works for;
// nested runs share it, so that one worker short of memory stops them all.
thread_local std::atomic<bool>* tShortOfMemory = nullptr;

// The cases below `limit_` are handed out in turn. A failure of case i
// lowers the limit to i, so that the cases before i still run (one of them
// may fail too and lower it further) and none after it begins: the failure
// that comes out is that of the first failing case, as on one thread.
class CasePool {
public:
    CasePool(std::size_t count, const std::function<void(std::size_t)>& work)
        : work_(work),
          shortOfMemory_(tShortOfMemory != nullptr ? tShortOfMemory : &ownShortOfMemory_),
          limit_(count),
          finished_(count, false) {}

    // Joins the workers also when the calling thread leaves by an exception.
    ~CasePool() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            limit_ = 0;
        }
        Join();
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

    // Waits until case i is finished; false if the run stops before it.
    bool WaitFor(std::size_t i) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return finished_[i] || i >= limit_; });
        return i < limit_;
    }

    // The failure of case i; short memory stops every worker of the run.
    void Fail(std::size_t i, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            shortOfMemory_->store(true);
        } catch (...) {
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        if (i >= limit_) return;  // a case after an earlier failure: void
        limit_ = i;
        error_ = std::move(error);
        changed_.notify_all();
    }

    // The failure of the first failing case, once all workers have ended.
    std::exception_ptr Join() {
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
        return error_;
    }

private:
    void Work() {
        tShortOfMemory = shortOfMemory_;
        for (;;) {
            std::size_t i;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (next_ >= limit_) return;
                i = next_++;
            }
            try {
                work_(i);
            } catch (...) {
                Fail(i, std::current_exception());
                continue;
            }
            const std::lock_guard<std::mutex> lock(mutex_);
            finished_[i] = true;
            changed_.notify_all();
        }
    }

    const std::function<void(std::size_t)>& work_;
    std::atomic<bool> ownShortOfMemory_{false};
    std::atomic<bool>* shortOfMemory_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::size_t limit_;
    std::vector<bool> finished_;
    std::exception_ptr error_;
    std::vector<std::thread> workers_;
};

}  // namespace

void RunInCaseOrder(std::size_t count, std::size_t jobs,
                    const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& done) {
    if (count == 0) return;
    if (jobs > count) jobs = count;
    if (jobs > 1) {
        CasePool pool(count, work);
        if (pool.Start(jobs)) {
            for (std::size_t i = 0; i < count && pool.WaitFor(i); ++i) {
                try {
                    done(i);
                } catch (...) {
                    pool.Fail(i, std::current_exception());
                    break;
                }
            }
            if (const std::exception_ptr error = pool.Join()) std::rethrow_exception(error);
            return;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        work(i);
        done(i);
    }
}

bool CaseRunShortOfMemory() { return tShortOfMemory != nullptr && tShortOfMemory->load(); }
