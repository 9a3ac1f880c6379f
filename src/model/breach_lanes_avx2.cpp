// The lane kernel in 4 and 2 lanes of AVX2 and in one lane, all with FMA
// (compiled with -mavx2 -mfma; run only where the processor has them).
#include <sleef.h>

#include "model/breach_lanes_kernel.h"

namespace breach_lanes {
namespace {

using Double4 = double __attribute__((vector_size(4 * sizeof(double))));
using Double2 = double __attribute__((vector_size(2 * sizeof(double))));
// One double as a vector of one lane, so that the kernel's masks and
// selections are those of the wider ones.
using Double1 = double __attribute__((vector_size(sizeof(double))));

Double4 Pow4(Double4 x, Double4 y) { return Sleef_powd4_u10avx2(x, y); }
Double2 Pow2(Double2 x, Double2 y) { return Sleef_powd2_u10avx2128(x, y); }
Double1 Pow1(Double1 x, Double1 y) { return Double1{Sleef_powd1_u10purecfma(x[0], y[0])}; }

using Maths4 = VectorMaths<Double4, 4, Pow4>;
using Maths2 = VectorMaths<Double2, 2, Pow2>;
using Maths1 = VectorMaths<Double1, 1, Pow1>;

}  // namespace

std::int64_t AdvanceLanes4Avx2(LaneBlock& block, std::int64_t steps) {
    return AdvanceLanes<Maths4, 4>(block, steps);
}

std::int64_t AdvanceLanes2Avx2(LaneBlock& block, std::int64_t steps) {
    return AdvanceLanes<Maths2, 2>(block, steps);
}

std::int64_t AdvanceLanes1Fma(LaneBlock& block, std::int64_t steps) {
    return AdvanceLanes<Maths1, 1>(block, steps);
}

}  // namespace breach_lanes
