// The lane kernels of a build with SLEEF, and what the processor can run.
#include "model/breach_lane_block.h"
#include "model/breach_lanes.h"

namespace breach_lanes {

bool ProcessorRunsLanes(LaneKernel kernel) {
    // GCC's and clang's test also asks whether the operating system saves
    // the vector registers (XGETBV), so a system without AVX-512 state
    // gets the AVX2 kernel.
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    switch (kernel) {
        case LaneKernel::Avx512:
            return avx2 && __builtin_cpu_supports("avx512f");
        case LaneKernel::Avx2:
            return avx2;
        case LaneKernel::Scalar:
            break;
    }
    return true;
}

LaneAdvance LaneAdvanceFor(LaneKernel kernel) {
    return kernel == LaneKernel::Avx512 ? AdvanceLanes8Avx512 : AdvanceLanes4Avx2;
}

LaneObserve LaneObserveFor(LaneKernel kernel) {
    return kernel == LaneKernel::Avx512 ? ObserveLanes8Avx512 : ObserveLanes4Avx2;
}

}  // namespace breach_lanes
