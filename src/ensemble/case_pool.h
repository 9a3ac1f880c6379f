// Independent cases on worker threads, finished in case order.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>

// Runs work(i) for every i below `count` on up to `jobs` worker threads
// (fewer if the system gives no more) and calls done(i) on the calling
// thread for every i in ascending order, as soon as i and all before it are
// finished; so what done writes does not depend on the number of threads.
// work must not touch what another i touches. A failure comes out as on
// one thread: if work(i) or done(i) throws, the cases before i are still
// finished and done, no case after i is begun (running ones are finished
// and dropped), and the exception of the first failing i is thrown again.
// Without any worker thread the cases run on the calling thread.
// Short memory (std::bad_alloc) in any case stops the whole run, nested
// runs of the workers included: no case begins after it, and running work
// that polls CaseRunShortOfMemory stops at its next poll.
void RunInCaseOrder(std::size_t count, std::size_t jobs,
                    const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& done);

// The cases that a worker of RunInCaseOrderHeld takes, one at a time in
// case order, and holds until it finishes or fails each of them.
class HeldCases {
public:
    // The next case; false when none is left or the run has stopped.
    virtual bool Take(std::size_t& i) = 0;
    // Case i is finished: done(i) follows in case order.
    virtual void Finish(std::size_t i) = 0;
    // Case i failed with `error`, as if work(i) of RunInCaseOrder threw it.
    virtual void Fail(std::size_t i, std::exception_ptr error) = 0;

protected:
    ~HeldCases() = default;
};

// RunInCaseOrder for work that holds several cases at once (a lockstep
// kernel): each worker calls work(held) once, which takes cases as it has
// room and finishes or fails every case it took; failures, short memory and
// done() behave as in RunInCaseOrder. An exception out of work fails the
// first case it held. Without any worker thread work runs on the calling
// thread, and done(i) is called there as soon as i and all before it are
// finished.
void RunInCaseOrderHeld(std::size_t count, std::size_t jobs,
                        const std::function<void(HeldCases&)>& work,
                        const std::function<void(std::size_t)>& done);

// True if a case of the RunInCaseOrder that the calling thread works for,
// or of one that run is nested in, ran short of memory. The run ends with
// std::bad_alloc anyway: long work polls this and throws std::bad_alloc
// rather than finish what will be dropped. False outside any worker.
bool CaseRunShortOfMemory();
