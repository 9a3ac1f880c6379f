// The kernels for many runs of the model at once: the scalar lockstep
// kernel (ComputeBreachBatch, the C library's pow, every outcome bit for bit
// that of SimulateBreachCase), or the cases in the lanes of vector
// registers with SLEEF's pow of at most 1 ulp. SLEEF's pow with fused
// multiply-adds gives the same bits in 8 and 4 lanes (and in 2 and alone),
// so the lane kernels agree on every processor with FMA, whatever a case's
// neighbours in the lanes; against the C library's pow
// a figure changes in its last digits only (within 1e-12 relative, mostly
// not at all). The calculator and the single case never use them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/breach_model.h"

enum class LaneKernel : std::uint8_t {
    Scalar,  // ComputeBreachBatch
    Avx2,    // AVX2 with FMA: 4 lanes
    Avx512,  // AVX-512: 8 lanes
};

// Whether this build and this processor (its features and what the
// operating system saves of its registers) can run `kernel`.
bool LaneKernelRuns(LaneKernel kernel);

// The widest kernel that runs here: AVX-512, else AVX2 with FMA, else the
// scalar one. A build without SLEEF always takes the scalar one.
LaneKernel FastestLaneKernel();

// "avx512", "avx2" or "scalar", for benchmarks and tests.
const char* LaneKernelName(LaneKernel kernel);

// All `caseCount` cases on this thread, as ComputeBreachBatch runs them
// (caseAt once per case in index order, caseDone as each finishes, the
// progress hook every `progressSteps` lockstep steps), by `kernel`; a
// kernel that does not run here gives way to the scalar one. A lane whose
// case has finished takes the next case.
void ComputeBreachLanes(std::size_t caseCount, const BreachCaseSource& caseAt,
                        const BreachOutcomeSink& caseDone, const BreachRunControl& control,
                        LaneKernel kernel);

// The same for the cases of a feed (which other threads may share).
void ComputeBreachLanes(const BreachCaseFeed& feed, const BreachOutcomeSink& caseDone,
                        const BreachRunControl& control, LaneKernel kernel);

// The same for a list of cases; the outcomes in the order of the cases.
std::vector<BreachOutcome> ComputeBreachLanes(const std::vector<BreachCase>& cases,
                                              const BreachRunControl& control, LaneKernel kernel);
