// The lane kernel in 8 lanes of AVX-512 (compiled with -mavx512f -mfma;
// run only where the processor has them).
#include <sleef.h>

#include "model/breach_lanes_kernel.h"

namespace breach_lanes {
namespace {

using Double8 = double __attribute__((vector_size(8 * sizeof(double))));

Double8 Pow8(Double8 x, Double8 y) { return Sleef_powd8_u10avx512f(x, y); }

using Maths8 = VectorMaths<Double8, 8, Pow8>;

}  // namespace

std::int64_t AdvanceLanes8Avx512(LaneBlock& block, std::int64_t steps) {
    return AdvanceLanes<Maths8, 8>(block, steps);
}

std::int64_t ObserveLanes8Avx512(LaneBlock& block, std::int64_t steps, LaneSteps& record) {
    return AdvanceLanes<Maths8, 8, true>(block, steps, &record);
}

}  // namespace breach_lanes
