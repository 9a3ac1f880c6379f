#include "hydrograph/hydrograph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "hydrograph/interruption.h"

namespace {

constexpr double kG = 9.81;

// The spacings the default may choose, in steps (0.01 to 10 s).
constexpr std::int64_t kDefaultStrides[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
constexpr std::size_t kDefaultStrideCount = sizeof kDefaultStrides / sizeof kDefaultStrides[0];

// Before the default spacing is chosen, rows are held for every spacing
// still in question. They are few (the largest spacing in question has at
// most about 125 rows before the next larger one qualifies); this bound only
// guards a run whose outflow stays level for very long before it falls.
constexpr std::size_t kMaxHeldRows = 1 << 16;

// Rows at an even stride of steps, a power of two that doubles whenever the
// rows reach 2 * points: 0, s, ..., (2P-1)s become 0, 2s, ..., (2P-2)s, and
// the next row, at 2Ps, lies on the doubled stride.
class EvenSampler {
public:
    explicit EvenSampler(std::size_t points) : points_(points < 1 ? 1 : points) {
        rows_.reserve(2 * points_);
    }
    void Offer(const HydrographRow& row) {
        if (row.step != next_) return;
        rows_.push_back(row);
        next_ += stride_;
        if (rows_.size() < 2 * points_) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < rows_.size(); i += 2) rows_[kept++] = rows_[i];
        rows_.resize(kept);
        stride_ *= 2;
    }
    const std::vector<HydrographRow>& Rows() const { return rows_; }

private:
    std::size_t points_;
    std::vector<HydrographRow> rows_;
    std::int64_t stride_ = 1;
    std::int64_t next_ = 0;
};

// Adds `row` at its place by step unless a row of that step is there.
void InsertRow(std::vector<HydrographRow>& rows, const HydrographRow& row) {
    const auto at =
        std::lower_bound(rows.begin(), rows.end(), row.step,
                         [](const HydrographRow& r, std::int64_t step) { return r.step < step; });
    if (at != rows.end() && at->step == row.step) return;
    rows.insert(at, row);
}

// Hands the table rows to the sink. With a fixed stride every row goes out
// at once. For the default spacing the rows of every spacing still in
// question are held until the outflow first falls (the peak has then most
// likely passed) or the largest spacing qualifies; the spacing for the peak
// so far is then chosen and its rows sent. Finish tells whether that choice
// holds for the run's true peak.
class TableSampler {
public:
    TableSampler(HydrographTableSink& sink, std::int64_t fixedStride) : sink_(sink) {
        if (fixedStride > 0) Choose(fixedStride, nullptr);
    }

    void Offer(const HydrographRow& row, std::int64_t peakStep, bool fallen) {
        if (chosen_) {
            if (row.step != next_) return;
            Send(row);
            next_ += stride_;
            return;
        }
        while (kDefaultStrides[lowest_] < DefaultTableStride(peakStep)) {
            heldRows_ -= held_[lowest_].size();
            held_[lowest_].clear();
            held_[lowest_].shrink_to_fit();
            ++lowest_;
        }
        for (std::size_t k = lowest_; k < kDefaultStrideCount; ++k) {
            if (row.step % kDefaultStrides[k] != 0) continue;
            held_[k].push_back(row);
            ++heldRows_;
        }
        if (fallen || lowest_ + 1 == kDefaultStrideCount || heldRows_ > kMaxHeldRows)
            ChooseHeld(lowest_);
    }

    // After the run: false if the spacing was chosen for a peak that a
    // later one has overtaken and another spacing is due.
    bool Finish(std::int64_t peakStep, bool byDefault) {
        if (!chosen_) {
            while (kDefaultStrides[lowest_] < DefaultTableStride(peakStep)) ++lowest_;
            ChooseHeld(lowest_);
        }
        return !byDefault || stride_ == DefaultTableStride(peakStep);
    }

    std::int64_t Stride() const { return stride_; }
    std::int64_t Rows() const { return rows_; }
    double MaxOutflow() const { return maxOutflow_; }

private:
    void ChooseHeld(std::size_t k) { Choose(kDefaultStrides[k], &held_[k]); }

    void Choose(std::int64_t stride, const std::vector<HydrographRow>* held) {
        chosen_ = true;
        stride_ = stride;
        sink_.Start(stride);
        next_ = 0;
        if (held != nullptr) {
            for (const HydrographRow& row : *held) Send(row);
            if (!held->empty()) next_ = held->back().step + stride;
        }
        for (auto& rows : held_) {
            rows.clear();
            rows.shrink_to_fit();
        }
    }

    void Send(const HydrographRow& row) {
        sink_.Row(row);
        ++rows_;
        if (row.Q > maxOutflow_) maxOutflow_ = row.Q;
    }

    HydrographTableSink& sink_;
    bool chosen_ = false;
    std::int64_t stride_ = 0;
    std::int64_t next_ = 0;
    std::int64_t rows_ = 0;
    double maxOutflow_ = 0;
    std::size_t lowest_ = 0;
    std::vector<HydrographRow> held_[kDefaultStrideCount];
    std::size_t heldRows_ = 0;
};

// The figures that follow from the run's end state.
void Compare(const HydrographInput& in, HydrographResult& r) {
    RegressionFigures& g = r.regressions;
    g.hb = BreachDepth(in.HD, r.endApex);
    // The run starts with the reservoir at the crest.
    g.hw = g.hb;
    g.peakFroehlich1995 = PeakFroehlich1995(in.Vw, g.hw);
    g.peakMacDonald1984 = PeakMacDonaldLangridgeMonopolis1984(in.Vw, g.hw);
    g.peakWebby1996 = PeakWebby1996(in.Vw, g.hw);
    g.bandLow = std::min({g.peakFroehlich1995, g.peakMacDonald1984, g.peakWebby1996});
    g.bandHigh = std::max({g.peakFroehlich1995, g.peakMacDonald1984, g.peakWebby1996});
    g.position = r.QBmax < g.bandLow ? -1 : r.QBmax > g.bandHigh ? 1 : 0;
    g.widthFroehlich2008 = WidthFroehlich2008(in.Vw, g.hb, kFroehlichOvertopping);
    g.widthModel = r.BB + g.hb * std::tan(kBreachSideAngle);
    g.formationFroehlich2008 = FormationTimeFroehlich2008(in.Vw, g.hb);

    const BreachCalibration& cal = r.calibration;
    r.startVolume = cal.alpha * std::pow(in.HD, cal.m);
    r.endVolume = cal.alpha * std::pow(r.endLevel, cal.m);
    r.balance = r.startVolume - r.endVolume + r.inflowVolume - r.outflowVolume;
    r.relativeBalance = r.balance / r.outflowVolume;
}

// One observed run. Returns false if the default spacing chosen during the
// run does not fit its true peak; the table must then be made again.
bool Run(const HydrographInput& in, HydrographTableSink* table, std::int64_t fixedStride,
         std::size_t plotPoints, HydrographResult& r) {
    r = HydrographResult{};
    r.calibration = CalibrateBreach(in.Vw, in.HD, in.BK);
    EvenSampler plot(plotPoints);
    std::optional<TableSampler> sampler;
    if (table != nullptr) sampler.emplace(*table, fixedStride);

    // The breach phase is the whole-run sampling as it stood at three times
    // the peak's step; a later, higher peak moves that point on.
    constexpr std::int64_t kMinPhaseSteps = 100;
    std::int64_t phaseEnd = kMinPhaseSteps;
    std::int64_t phaseTaken = -1;
    r.breachPhase.reserve(2 * plotPoints + 2);  // taken over and over without allocating

    std::int64_t n = 0;
    HydrographRow peak;
    HydrographRow last;
    double maxLevel = -std::numeric_limits<double>::infinity();
    std::int64_t maxLevelStep = 0;
    double Qprev = 0;
    bool fallen = false;
    double vin = 0;
    double vout = 0;
    auto observe = [&](double, double Qi, double Q, double h, double z) {
        // Every 65536 steps, a few milliseconds: soon enough after Ctrl-C.
        if ((n & 0xffff) == 0) StopIfInterrupted();
        const HydrographRow row{n, Qi, Q, h, z};
        vin += Qi * kBreachStep;
        vout += Q * kBreachStep;
        if (Q > peak.Q) {  // as the model's `Qmax < Q`, from 0
            peak = row;
            phaseEnd = std::max(3 * n, kMinPhaseSteps);
        }
        if (h > maxLevel) {
            maxLevel = h;
            maxLevelStep = n;
        }
        if (Qprev > Q) fallen = true;  // as the model's peak flag
        Qprev = Q;
        last = row;
        plot.Offer(row);
        if (n == phaseEnd) {
            r.breachPhase = plot.Rows();
            phaseTaken = n;
        }
        if (sampler) sampler->Offer(row, peak.step, fallen);
        ++n;
    };
    double endLevel = std::numeric_limits<double>::quiet_NaN();
    double endApex = endLevel;
    auto observeEnd = [&](double, double h, double z) {
        endLevel = h;
        endApex = z;
    };

    double modelQBmax;
    double modelBB;
    SimulateBreach(modelQBmax, modelBB, r.steps, r.stepsBeforeTrapezoidal, in.Vw, in.HD, in.BK,
                   in.mD, in.Qin, observe, observeEnd);
    r.ok = !std::isnan(modelQBmax) && n > 0;
    if (!r.ok) {
        r.QBmax = modelQBmax;
        r.BB = modelBB;
        return true;
    }

    r.QBmax = peak.Q;
    r.peakStep = peak.step;
    r.BB = BreachBottomWidth(endApex);
    r.endLevel = endLevel;
    r.endApex = endApex;
    r.maxLevel = maxLevel;
    r.maxLevelStep = maxLevelStep;
    if (endLevel > maxLevel) {
        r.maxLevel = endLevel;
        r.maxLevelStep = r.steps;
    }
    r.inflowVolume = vin;
    r.outflowVolume = vout;
    Compare(in, r);

    r.plot = plot.Rows();
    InsertRow(r.plot, peak);
    InsertRow(r.plot, last);
    if (phaseTaken == phaseEnd) {
        r.breachPhaseEnd = phaseEnd;
    } else {
        r.breachPhase = r.plot;
        r.breachPhaseEnd = last.step;
    }
    InsertRow(r.breachPhase, peak);

    if (!sampler) return true;
    const bool held = sampler->Finish(r.peakStep, fixedStride == 0);
    r.tableStride = sampler->Stride();
    r.tableStrideDefault = fixedStride == 0;
    r.tableRows = sampler->Rows();
    r.tableMaxOutflow = sampler->MaxOutflow();
    return held;
}

}  // namespace

std::int64_t StepsPerInterval(double intervalSeconds) {
    const double steps = std::round(intervalSeconds / kBreachStep);
    if (!(steps >= 1)) return 1;
    if (steps >= static_cast<double>(kMaxBreachSteps)) return kMaxBreachSteps;
    return static_cast<std::int64_t>(steps);
}

bool IntervalRounded(double intervalSeconds) {
    const double steps = intervalSeconds / kBreachStep;
    const double whole = static_cast<double>(StepsPerInterval(intervalSeconds));
    // 0.07 / 0.01 is 7.000000000000001: a whole number of steps all the same.
    return !(std::fabs(steps - whole) <= whole * 1e-9);
}

std::int64_t DefaultTableStride(std::int64_t peakStep) {
    for (std::size_t k = kDefaultStrideCount; k-- > 1;) {
        const std::int64_t stride = kDefaultStrides[k];
        const std::int64_t rowsBefore = (peakStep + stride - 1) / stride;
        if (rowsBefore >= static_cast<std::int64_t>(kRowsBeforePeak)) return stride;
    }
    return kDefaultStrides[0];
}

HydrographResult ComputeHydrograph(const HydrographInput& input, HydrographTableSink* table,
                                   std::size_t plotPoints) {
    std::int64_t stride = input.intervalSeconds > 0 ? StepsPerInterval(input.intervalSeconds) : 0;
    bool byDefault = stride == 0;
    HydrographResult result;
    if (table != nullptr && byDefault && !table->Restartable()) {
        // A run without a table finds the peak first.
        Run(input, nullptr, 0, plotPoints, result);
        if (!result.ok) return result;
        stride = DefaultTableStride(result.peakStep);
    }
    if (!Run(input, table, stride, plotPoints, result))
        Run(input, table, DefaultTableStride(result.peakStep), plotPoints, result);
    if (table != nullptr) result.tableStrideDefault = byDefault;
    return result;
}

double BreachDepth(double HD, double endApex) { return HD - std::max(endApex, 0.0); }

std::int64_t FormationStep(const HydrographResult& result) {
    if (result.stepsBeforeTrapezoidal < result.steps) return result.stepsBeforeTrapezoidal;
    return result.endApex < 0 ? result.steps : -1;
}

double PeakFroehlich1995(double Vw, double hw) {
    return 0.607 * std::pow(Vw, 0.295) * std::pow(hw, 1.24);
}

double PeakMacDonaldLangridgeMonopolis1984(double Vw, double hw) {
    return 1.154 * std::pow(Vw * hw, 0.412);
}

double PeakWebby1996(double Vw, double hw) {
    return 0.0443 * std::sqrt(kG) * std::pow(Vw, 0.365) * std::pow(hw, 1.405);
}

double WidthFroehlich2008(double Vw, double hb, double K0) {
    return 0.27 * K0 * std::pow(Vw, 0.32) * std::pow(hb, 0.04);
}

double FormationTimeFroehlich2008(double Vw, double hb) {
    return 63.2 * std::sqrt(Vw / (kG * hb * hb));
}
