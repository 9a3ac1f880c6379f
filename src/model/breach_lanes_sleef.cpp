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

LaneAdvance LaneAdvanceFor(LaneKernel kernel, int width) {
    if (kernel == LaneKernel::Scalar) return nullptr;
    switch (width) {
        case 8:
            return kernel == LaneKernel::Avx512 ? AdvanceLanes8Avx512 : nullptr;
        case 4:
            return AdvanceLanes4Avx2;
        case 2:
            return AdvanceLanes2Avx2;
        case 1:
            return AdvanceLanes1Fma;
        default:
            return nullptr;
    }
}

}  // namespace breach_lanes
