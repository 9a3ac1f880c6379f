#include "ensemble/case_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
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
    CasePool(std::size_t count, const std::function<void(HeldCases&)>& work)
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
    // What one worker holds of the pool's cases.
    class Hand : public HeldCases {
    public:
        explicit Hand(CasePool& pool) : pool_(pool) {}
        bool Take(std::size_t& i) override {
            {
                const std::lock_guard<std::mutex> lock(pool_.mutex_);
                if (pool_.next_ >= pool_.limit_) return false;
                i = pool_.next_++;
            }
            held_.push_back(i);
            return true;
        }
        void Finish(std::size_t i) override {
            Release(i);
            const std::lock_guard<std::mutex> lock(pool_.mutex_);
            pool_.finished_[i] = true;
            pool_.changed_.notify_all();
        }
        void Fail(std::size_t i, std::exception_ptr error) override {
            Release(i);
            pool_.Fail(i, std::move(error));
        }
        // The first case still held, if any, fails with `error`.
        void FailHeld(std::exception_ptr error) {
            if (held_.empty()) return;
            Fail(*std::min_element(held_.begin(), held_.end()), std::move(error));
            held_.clear();
        }
        bool Holds() const { return !held_.empty(); }

    private:
        void Release(std::size_t i) { held_.erase(std::remove(held_.begin(), held_.end(), i), held_.end()); }
        CasePool& pool_;
        std::vector<std::size_t> held_;
    };

    void Work() {
        tShortOfMemory = shortOfMemory_;
        Hand hand(*this);
        try {
            work_(hand);
        } catch (...) {
            hand.FailHeld(std::current_exception());
        }
        if (hand.Holds())
            hand.FailHeld(std::make_exception_ptr(std::logic_error("case neither finished nor failed")));
    }

    const std::function<void(HeldCases&)>& work_;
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

// The cases of a held run on the calling thread: done(i) as soon as i and
// all before it are finished.
class SerialHand : public HeldCases {
public:
    SerialHand(std::size_t count, const std::function<void(std::size_t)>& done)
        : done_(done),
          outer_(tShortOfMemory),
          limit_(count),
          finished_(count, false) {
        if (outer_ == nullptr) tShortOfMemory = &ownShortOfMemory_;
    }
    ~SerialHand() { tShortOfMemory = outer_; }
    SerialHand(const SerialHand&) = delete;
    SerialHand& operator=(const SerialHand&) = delete;

    bool Take(std::size_t& i) override {
        if (next_ >= limit_) return false;
        i = next_++;
        held_.push_back(i);
        return true;
    }
    void Finish(std::size_t i) override {
        Release(i);
        finished_[i] = true;
        while (doneNext_ < limit_ && finished_[doneNext_]) {
            try {
                done_(doneNext_);
            } catch (...) {
                Fail(doneNext_, std::current_exception());
                return;
            }
            ++doneNext_;
        }
    }
    void Fail(std::size_t i, std::exception_ptr error) override {
        Release(i);
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            tShortOfMemory->store(true);
        } catch (...) {
        }
        if (i >= limit_) return;
        limit_ = i;
        error_ = std::move(error);
    }

    // After the work: the first failure, if any, thrown again.
    void End(const std::function<void(HeldCases&)>& work) {
        try {
            work(*this);
        } catch (...) {
            if (!held_.empty())
                Fail(*std::min_element(held_.begin(), held_.end()), std::current_exception());
        }
        if (!held_.empty())
            Fail(*std::min_element(held_.begin(), held_.end()),
                 std::make_exception_ptr(std::logic_error("case neither finished nor failed")));
        if (error_) std::rethrow_exception(error_);
    }

private:
    void Release(std::size_t i) { held_.erase(std::remove(held_.begin(), held_.end(), i), held_.end()); }

    const std::function<void(std::size_t)>& done_;
    std::atomic<bool>* const outer_;
    std::atomic<bool> ownShortOfMemory_{false};
    std::size_t next_ = 0;
    std::size_t doneNext_ = 0;
    std::size_t limit_;
    std::vector<bool> finished_;
    std::vector<std::size_t> held_;
    std::exception_ptr error_;
};

// Runs the held work on up to `jobs` workers; false if no worker thread
// could be started (nothing has run then).
bool RunOnWorkers(std::size_t count, std::size_t jobs,
                  const std::function<void(HeldCases&)>& work,
                  const std::function<void(std::size_t)>& done) {
    CasePool pool(count, work);
    if (!pool.Start(jobs)) return false;
    for (std::size_t i = 0; i < count && pool.WaitFor(i); ++i) {
        try {
            done(i);
        } catch (...) {
            pool.Fail(i, std::current_exception());
            break;
        }
    }
    if (const std::exception_ptr error = pool.Join()) std::rethrow_exception(error);
    return true;
}

}  // namespace

void RunInCaseOrder(std::size_t count, std::size_t jobs,
                    const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& done) {
    if (count == 0) return;
    if (jobs > count) jobs = count;
    const std::function<void(HeldCases&)> oneAtATime = [&](HeldCases& held) {
        std::size_t i;
        while (held.Take(i)) {
            try {
                work(i);
            } catch (...) {
                held.Fail(i, std::current_exception());
                continue;
            }
            held.Finish(i);
        }
    };
    if (jobs > 1 && RunOnWorkers(count, jobs, oneAtATime, done)) return;
    for (std::size_t i = 0; i < count; ++i) {
        work(i);
        done(i);
    }
}

void RunInCaseOrderHeld(std::size_t count, std::size_t jobs,
                        const std::function<void(HeldCases&)>& work,
                        const std::function<void(std::size_t)>& done) {
    if (count == 0) return;
    if (jobs > count) jobs = count;
    if (jobs > 1 && RunOnWorkers(count, jobs, work, done)) return;
    SerialHand(count, done).End(work);
}

bool CaseRunShortOfMemory() { return tShortOfMemory != nullptr && tShortOfMemory->load(); }
