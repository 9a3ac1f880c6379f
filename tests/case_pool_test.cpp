// The worker pool of the inventory run: every case once, finished in case
// order whatever the threads do, and failures that stop it cleanly.
#include "ensemble/case_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Case i takes longer the smaller i is, so that later cases finish first.
void Busy(std::size_t i, std::size_t count) {
    std::this_thread::sleep_for(std::chrono::microseconds(20 * (count - i)));
}

// Work that holds up to three cases at once, as a lockstep kernel does, and
// finishes the one it took last first; `run(i)` may throw for case i.
template <class Run>
void HoldThree(HeldCases& held, const Run& run) {
    std::vector<std::size_t> holding;
    for (;;) {
        std::size_t i;
        while (holding.size() < 3 && held.Take(i)) holding.push_back(i);
        if (holding.empty()) return;
        const std::size_t last = holding.back();
        holding.pop_back();
        try {
            run(last);
        } catch (...) {
            held.Fail(last, std::current_exception());
            continue;
        }
        held.Finish(last);
    }
}

// Also with the cases held three at a time and finished last first.
TEST(RunInCaseOrder, EveryCaseOnceAndDoneInCaseOrder) {
    for (const bool held : {false, true}) {
        for (const std::size_t jobs : {1u, 2u, 3u, 8u, 64u}) {
            for (const std::size_t count : {0u, 1u, 2u, 7u, 100u}) {
                SCOPED_TRACE(std::to_string(jobs) + " jobs, " + std::to_string(count) +
                             (held ? " cases held" : " cases"));
                std::vector<std::atomic<int>> runs(count);
                std::vector<int> finishedBeforeDone(count, 0);
                std::vector<std::size_t> order;
                const auto work = [&](std::size_t i) {
                    Busy(i, count);
                    ++runs[i];
                };
                const auto done = [&](std::size_t i) {
                    finishedBeforeDone[i] = runs[i].load();
                    order.push_back(i);
                };
                if (held) {
                    RunInCaseOrderHeld(
                        count, jobs, [&](HeldCases& cases) { HoldThree(cases, work); }, done);
                } else {
                    RunInCaseOrder(count, jobs, work, done);
                }
                ASSERT_EQ(count, order.size());
                for (std::size_t i = 0; i < count; ++i) {
                    EXPECT_EQ(i, order[i]);
                    EXPECT_EQ(1, runs[i].load());
                    EXPECT_EQ(1, finishedBeforeDone[i]);
                }
            }
        }
    }
}

TEST(RunInCaseOrder, UsesSeveralThreads) {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    RunInCaseOrder(
        16, 4,
        [&](std::size_t) {
            const int now = ++running;
            for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            --running;
        },
        [](std::size_t) {});
    EXPECT_GT(most.load(), 1);
    EXPECT_LE(most.load(), 4);
}

TEST(RunInCaseOrder, AFailureStopsTheRunAndIsThrownAgain) {
    for (const std::size_t jobs : {1u, 4u}) {
        for (const bool inDone : {false, true}) {
            SCOPED_TRACE(std::to_string(jobs) + (inDone ? " jobs, in done" : " jobs, in work"));
            const std::size_t count = 200;
            std::atomic<std::size_t> begun{0};
            std::vector<std::size_t> done;
            // Every case after case 5 waits until case 5 has failed and then
            // fails too. So each worker begins at most one of them, whatever
            // the scheduling, if the pool begins nothing after a failure;
            // a pool that went on would begin all of them.
            std::promise<void> failing;
            const std::shared_future<void> failed = failing.get_future().share();
            const auto fail = [&] {
                failing.set_value();
                throw std::runtime_error("case 5");
            };
            std::string thrown;
            try {
                RunInCaseOrder(
                    count, jobs,
                    [&](std::size_t i) {
                        ++begun;
                        if (i > 5) {
                            failed.wait();
                            throw std::runtime_error("a later case");
                        }
                        if (!inDone && i == 5) fail();
                    },
                    [&](std::size_t i) {
                        if (inDone && i == 5) fail();
                        done.push_back(i);
                    });
            } catch (const std::runtime_error& error) {
                thrown = error.what();
            }
            // The first failing case's exception, and done for every case
            // before it, in order, as on one thread.
            EXPECT_EQ("case 5", thrown);
            ASSERT_EQ(5u, done.size());
            for (std::size_t i = 0; i < done.size(); ++i) EXPECT_EQ(i, done[i]);
            if (jobs == 1) {
                EXPECT_EQ(6u, begun.load());
            }
            EXPECT_LE(begun.load(), 6 + jobs);
        }
    }
}

TEST(RunInCaseOrder, TheFirstFailingCaseDecidesNotTheFirstToFail) {
    for (const std::size_t jobs : {1u, 2u, 8u}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        std::vector<std::size_t> done;
        std::string thrown;
        try {
            RunInCaseOrder(
                50, jobs,
                [](std::size_t i) {
                    // Case 3 fails late, case 7 at once.
                    if (i == 3) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(30));
                        throw std::runtime_error("case 3");
                    }
                    if (i == 7) throw std::runtime_error("case 7");
                },
                [&](std::size_t i) { done.push_back(i); });
        } catch (const std::runtime_error& error) {
            thrown = error.what();
        }
        EXPECT_EQ("case 3", thrown);
        EXPECT_EQ((std::vector<std::size_t>{0, 1, 2}), done);
    }
}

// Short memory in one case of a nested run stops every running case, on
// the outer workers and the inner ones alike, at their next poll: none
// finishes its work (each would poll for a minute), and bad_alloc comes out.
TEST(RunInCaseOrder, ShortMemoryInOneCaseStopsAllAtTheirNextPoll) {
    EXPECT_FALSE(CaseRunShortOfMemory());
    std::atomic<int> stopped{0};
    std::atomic<int> waitedInVain{0};
    const auto poll = [&] {
        for (int ms = 0; ms < 60000; ++ms) {
            if (CaseRunShortOfMemory()) {
                ++stopped;
                throw std::bad_alloc();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ++waitedInVain;
    };
    EXPECT_THROW(RunInCaseOrder(
                     3, 3,
                     [&](std::size_t i) {
                         RunInCaseOrder(
                             2, 2,
                             [&](std::size_t j) {
                                 if (i == 2 && j == 1) throw std::bad_alloc();
                                 poll();
                             },
                             [](std::size_t) {});
                     },
                     [](std::size_t) {}),
                 std::bad_alloc);
    // The first case of each inner run is always begun; a second one may
    // not be, once the first has stopped its run.
    EXPECT_GE(stopped.load(), 3);
    EXPECT_EQ(0, waitedInVain.load());
    EXPECT_FALSE(CaseRunShortOfMemory());
}

// A failure of a held case: the held cases before it are still finished
// and done, none after it is begun, and its exception comes out; so too
// for a failure in done, and for an exception out of the work itself,
// which fails the first case it held.
TEST(RunInCaseOrderHeld, AFailureStopsTheRunAsOneCaseAtATimeDoes) {
    enum class Where { InCase, InDone, OutOfTheWork };
    for (const std::size_t jobs : {1u, 4u}) {
        for (const Where where : {Where::InCase, Where::InDone, Where::OutOfTheWork}) {
            SCOPED_TRACE(std::to_string(jobs) + " jobs, place " +
                         std::to_string(static_cast<int>(where)));
            std::atomic<std::size_t> taken{0};
            std::atomic<std::size_t> firstHeld{0};
            std::vector<std::size_t> done;
            std::string thrown;
            try {
                RunInCaseOrderHeld(
                    200, jobs,
                    [&](HeldCases& held) {
                        // Three cases at a time, finished last first.
                        for (;;) {
                            std::vector<std::size_t> group;
                            std::size_t i;
                            while (group.size() < 3 && held.Take(i)) group.push_back(i);
                            if (group.empty()) return;
                            taken += group.size();
                            const bool five = std::count(group.begin(), group.end(), 5) > 0;
                            if (five && where == Where::OutOfTheWork) {
                                firstHeld = group.front();
                                throw std::runtime_error("out of the work");
                            }
                            for (auto k = group.rbegin(); k != group.rend(); ++k) {
                                if (*k == 5 && where == Where::InCase) {
                                    held.Fail(5, std::make_exception_ptr(
                                                     std::runtime_error("case 5")));
                                } else {
                                    held.Finish(*k);
                                }
                            }
                        }
                    },
                    [&](std::size_t i) {
                        if (i == 5 && where == Where::InDone) throw std::runtime_error("case 5");
                        done.push_back(i);
                    });
            } catch (const std::runtime_error& error) {
                thrown = error.what();
            }
            const bool outOfTheWork = where == Where::OutOfTheWork;
            EXPECT_EQ(outOfTheWork ? "out of the work" : "case 5", thrown);
            const std::size_t first = outOfTheWork ? firstHeld.load() : 5;
            ASSERT_EQ(first, done.size());
            for (std::size_t i = 0; i < done.size(); ++i) EXPECT_EQ(i, done[i]);
            if (jobs == 1) {
                EXPECT_EQ(outOfTheWork ? 3u : 5u, first);
                EXPECT_EQ(6u, taken.load());
            }
        }
    }
}

// On one thread too, short memory in one held case tells the others, so
// that they stop at their next poll rather than run to their end.
TEST(RunInCaseOrderHeld, ShortMemoryInOneHeldCaseReachesTheOthersOnOneThread) {
    bool seen = false;
    EXPECT_THROW(RunInCaseOrderHeld(
                     10, 1,
                     [&](HeldCases& held) {
                         std::size_t first;
                         std::size_t second;
                         ASSERT_TRUE(held.Take(first));
                         ASSERT_TRUE(held.Take(second));
                         held.Fail(second, std::make_exception_ptr(std::bad_alloc()));
                         seen = CaseRunShortOfMemory();
                         held.Fail(first, std::make_exception_ptr(std::bad_alloc()));
                         std::size_t third;
                         EXPECT_FALSE(held.Take(third));
                     },
                     [](std::size_t) {}),
                 std::bad_alloc);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(CaseRunShortOfMemory());
}

}  // namespace
