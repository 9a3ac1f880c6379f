/*
 * Fits QBmax linearly to the varied inputs of a Monte Carlo run and squares the standardised
 * coefficients to get each input's share. VarianceSharesOf goes over the samples with a result
 * twice, for the means and for the centred sums, then solves the normal equations for the inputs
 * that vary. `used` maps the solver's compact indices back to the quantities. LargestShare picks
 * from the finished shares.
 */
#include "ensemble/variance_shares.h"

#include <cmath>
#include <utility>
#include <vector>

VarianceShares VarianceSharesOf(const UncertaintyResult& r) {
    VarianceShares v;
    std::vector<std::size_t> computed;
    for (std::size_t i = 0; i < r.results.size(); ++i)
        if (r.results[i].outcome.status == BreachStatus::Computed) computed.push_back(i);
    v.samples = computed.size();
    if (computed.empty()) return v;
    const double n = static_cast<double>(computed.size());
    // Means, then the centred sums of squares and products.
    std::array<double, kCaseValues> mean{};
    double meanY = 0;
    for (const std::size_t i : computed) {
        for (std::size_t k = 0; k < kCaseValues; ++k)
            mean[k] += ValueOf(r.samples[i].values, kCaseQuantities[k]);
        meanY += r.results[i].outcome.QBmax;
    }
    for (double& m : mean) m /= n;
    meanY /= n;
    std::array<std::array<double, kCaseValues>, kCaseValues> sxx{};
    std::array<double, kCaseValues> sxy{};
    double syy = 0;
    for (const std::size_t i : computed) {
        std::array<double, kCaseValues> dx{};
        for (std::size_t k = 0; k < kCaseValues; ++k)
            dx[k] = ValueOf(r.samples[i].values, kCaseQuantities[k]) - mean[k];
        const double dy = r.results[i].outcome.QBmax - meanY;
        for (std::size_t a = 0; a < kCaseValues; ++a) {
            for (std::size_t b = 0; b < kCaseValues; ++b) sxx[a][b] += dx[a] * dx[b];
            sxy[a] += dx[a] * dy;
        }
        syy += dy * dy;
    }
    std::vector<std::size_t> used;
    for (std::size_t k = 0; k < kCaseValues; ++k) {
        v.varied[k] = sxx[k][k] > 0;
        if (v.varied[k]) used.push_back(k);
    }
    const std::size_t m = used.size();
    // With two varied inputs, at least four samples with a result are needed. The negated
    // comparison also turns away a NaN.
    if (m == 0 || !(syy > 0) || computed.size() < m + 2) return v;
    // The normal equations on the correlation matrix, by Gaussian
    // elimination with partial pivoting.
    std::array<std::array<double, kCaseValues + 1>, kCaseValues> a{};
    for (std::size_t p = 0; p < m; ++p) {
        for (std::size_t q = 0; q < m; ++q)
            a[p][q] = sxx[used[p]][used[q]] /
                      std::sqrt(sxx[used[p]][used[p]] * sxx[used[q]][used[q]]);
        // The right-hand side sits in the last column whatever m is, so the row swaps below carry
        // it along.
        a[p][kCaseValues] = sxy[used[p]] / std::sqrt(sxx[used[p]][used[p]] * syy);
    }
    for (std::size_t c = 0; c < m; ++c) {
        std::size_t pivot = c;
        for (std::size_t p = c + 1; p < m; ++p)
            if (std::fabs(a[p][c]) > std::fabs(a[pivot][c])) pivot = p;
        // A pivot near 0 means that the varied inputs are almost linearly dependent over the
        // samples. The result goes back with `samples` and `varied` filled but undetermined.
        if (!(std::fabs(a[pivot][c]) > 1e-12)) return v;
        std::swap(a[c], a[pivot]);
        for (std::size_t p = c + 1; p < m; ++p) {
            const double f = a[p][c] / a[c][c];
            for (std::size_t q = c; q < m; ++q) a[p][q] -= f * a[c][q];
            a[p][kCaseValues] -= f * a[c][kCaseValues];
        }
    }
    std::array<double, kCaseValues> beta{};
    // Back substitution from the last unknown up; the decrement inside the test lets the unsigned
    // index reach 0 and stop there.
    for (std::size_t c = m; c-- > 0;) {
        double x = a[c][kCaseValues];
        for (std::size_t q = c + 1; q < m; ++q) x -= a[c][q] * beta[q];
        beta[c] = x / a[c][c];
    }
    for (std::size_t p = 0; p < m; ++p) {
        const std::size_t k = used[p];
        v.share[k] = beta[p] * beta[p];
        v.sum += v.share[k];
        // One input alone with a correlation of 0.9 to QBmax has a beta of 0.9, and both sums give
        // 0.81. Correlation between sampled inputs makes them differ.
        v.explained += beta[p] * sxy[k] / std::sqrt(sxx[k][k] * syy);
    }
    v.determined = true;
    return v;
}

std::size_t LargestShare(const VarianceShares& shares) {
    std::size_t largest = kCaseValues;
    // kCaseValues doubles as "none yet"; the strict comparison keeps the first of equal shares.
    for (std::size_t k = 0; k < kCaseValues; ++k)
        if (shares.varied[k] && (largest == kCaseValues || shares.share[k] > shares.share[largest]))
            largest = k;
    return largest;
}
