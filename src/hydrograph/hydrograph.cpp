#include "hydrograph/hydrograph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/breach_model.h"

namespace {

void AppendRow(std::vector<std::vector<double>>& rows, const double (&row)[kColumnCount]) {
    for (std::size_t c = 0; c < kColumnCount; ++c) rows[c].push_back(row[c]);
}

// Inserts a row at its place in time unless a row of that step (the same
// start time: t grows with every step) is already there.
void InsertRow(std::vector<std::vector<double>>& rows, const double (&row)[kColumnCount]) {
    std::vector<double>& times = rows[kColumnTime];
    const auto at = std::lower_bound(times.begin(), times.end(), row[kColumnTime]);
    if (at != times.end() && *at == row[kColumnTime]) return;
    const auto index = at - times.begin();
    for (std::size_t c = 0; c < kColumnCount; ++c) rows[c].insert(rows[c].begin() + index, row[c]);
}

// Keeps every other row, starting with the first.
void DropOddRows(std::vector<std::vector<double>>& rows) {
    for (auto& column : rows) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < column.size(); i += 2) column[kept++] = column[i];
        column.resize(kept);
    }
}

}  // namespace

std::int64_t StepsPerInterval(double intervalSeconds) {
    const double steps = std::round(intervalSeconds / kBreachStep);
    if (!(steps >= 1)) return 1;
    if (steps >= static_cast<double>(kMaxBreachSteps)) return kMaxBreachSteps;
    return static_cast<std::int64_t>(steps);
}

bool ComputeHydrograph(double Vw, double HD, double BK, double mD, double Qin,
                       std::int64_t tableStride, std::size_t plotPoints,
                       std::vector<std::vector<double>>& table,
                       std::vector<std::vector<double>>& plot, double& QBmax, double& peakTime,
                       double& BB, double& endLevel, double& endTime, double& inflowVolume,
                       double& outflowVolume, std::int64_t& steps) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    table.assign(kColumnCount, {});
    plot.assign(kColumnCount, {});
    if (tableStride < 1) tableStride = 1;
    if (plotPoints < 1) plotPoints = 1;

    std::int64_t n = 0;
    std::int64_t nextTableStep = 0;
    std::int64_t plotStride = 1;
    std::int64_t nextPlotStep = 0;
    double peak[kColumnCount] = {};
    double last[kColumnCount] = {};
    double vin = 0;
    double vout = 0;
    auto observe = [&](double t, double Qi, double Q, double h, double z) {
        vin += Qi * kBreachStep;
        vout += Q * kBreachStep;
        const bool newPeak = Q > peak[kColumnOutflow];  // as the model's `Qmax < Q`
        const bool tableRow = n == nextTableStep;
        const bool plotRow = n == nextPlotStep;
        last[kColumnTime] = t;
        last[kColumnInflow] = Qi;
        last[kColumnOutflow] = Q;
        last[kColumnLevel] = h;
        last[kColumnApex] = z;
        if (newPeak || tableRow || plotRow) {
            last[kColumnBottomWidth] = BreachBottomWidth(z);
            if (newPeak) std::copy(last, last + kColumnCount, peak);
            if (tableRow) {
                AppendRow(table, last);
                nextTableStep += tableStride;
            }
            if (plotRow) {
                AppendRow(plot, last);
                nextPlotStep += plotStride;
                // Rows stand at 0, s, ..., (2P-1)s; keeping 0, 2s, ... leaves
                // the next step, 2Ps, on the doubled stride.
                if (plot[kColumnTime].size() >= 2 * plotPoints) {
                    DropOddRows(plot);
                    plotStride *= 2;
                }
            }
        }
        ++n;
    };
    double zEnd = nan;
    endLevel = nan;
    endTime = nan;
    auto observeEnd = [&](double t, double h, double z) {
        endTime = t;
        endLevel = h;
        zEnd = z;
    };

    double modelQBmax;
    double modelBB;
    std::int64_t stepsBeforeTrapezoidal;
    SimulateBreach(modelQBmax, modelBB, steps, stepsBeforeTrapezoidal, Vw, HD, BK, mD, Qin, observe,
                   observeEnd);

    inflowVolume = vin;
    outflowVolume = vout;
    QBmax = peak[kColumnOutflow];
    peakTime = peak[kColumnTime];
    BB = BreachBottomWidth(zEnd);
    if (std::isnan(modelQBmax) || n == 0) {
        QBmax = nan;
        BB = nan;
        return false;
    }
    last[kColumnBottomWidth] = BreachBottomWidth(last[kColumnApex]);
    for (auto* rows : {&table, &plot}) {
        InsertRow(*rows, peak);
        InsertRow(*rows, last);
    }
    return true;
}

void MassBalance(double Vw, double HD, double BK, double endLevel, double inflowVolume,
                 double outflowVolume, double& startVolume, double& endVolume, double& absolute,
                 double& relative) {
    const BreachCalibration cal = CalibrateBreach(Vw, HD, BK);
    startVolume = cal.alpha * std::pow(HD, cal.m);
    endVolume = cal.alpha * std::pow(endLevel, cal.m);
    absolute = startVolume - endVolume + inflowVolume - outflowVolume;
    relative = absolute / outflowVolume;
}

double PeakFroehlich1995(double Vw, double hw) {
    return 0.607 * std::pow(Vw, 0.295) * std::pow(hw, 1.24);
}

double PeakMacDonaldLangridgeMonopolis1984(double Vw, double hw) {
    return 1.154 * std::pow(Vw * hw, 0.412);
}

double PeakWebby1996(double Vw, double hw) {
    return 0.0443 * std::sqrt(9.81) * std::pow(Vw, 0.365) * std::pow(hw, 1.40);
}

double WidthFroehlich2008(double Vw, double hb, double K0) {
    return 0.27 * K0 * std::pow(Vw, 0.32) * std::pow(hb, 0.04);
}
