// A build without SLEEF (QUARVENIK_SLEEF=OFF, or Windows without its sources): the
// scalar kernel only.
#include "model/breach_lane_block.h"
#include "model/breach_lanes.h"

namespace breach_lanes {

bool ProcessorRunsLanes(LaneKernel kernel) { return kernel == LaneKernel::Scalar; }

LaneAdvance LaneAdvanceFor(LaneKernel) { return nullptr; }

LaneObserve LaneObserveFor(LaneKernel) { return nullptr; }

}  // namespace breach_lanes
