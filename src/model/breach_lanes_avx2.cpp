// The lane kernel in 4 lanes of AVX2 with FMA (compiled with -mavx2 -mfma;
// run only where the processor has them).
#include <sleef.h>

#include "model/breach_lanes_kernel.h"

namespace breach_lanes {
namespace {

using Double4 = double __attribute__((vector_size(4 * sizeof(double))));

Double4 Pow4(Double4 x, Double4 y) { return Sleef_powd4_u10avx2(x, y); }

using Maths4 = VectorMaths<Double4, 4, Pow4>;

}  // namespace

std::int64_t AdvanceLanes4Avx2(LaneBlock& block, std::int64_t steps) {
    return AdvanceLanes<Maths4, 4>(block, steps);
}

std::int64_t ObserveLanes4Avx2(LaneBlock& block, std::int64_t steps, LaneSteps& record) {
    return AdvanceLanes<Maths4, 4, true>(block, steps, &record);
}

}  // namespace breach_lanes
