// The few functions the samples of the other distributions need, built
// from +, -, *, /, sqrt and the exact frexp/ldexp only, in a fixed order,
// so that a seed gives the same samples bit for bit on every system and
// compiler: the C libraries' log, exp and erf differ in the last bits.
//
// Accuracy, checked against the C library over grids in the tests:
// PortableLog and PortableExp within 5e-16 relative (a few units of the
// last place), NormalCdf within 1e-13 relative for -20 <= x <= 0 (the
// tail the quantile needs; 1 - that above 0), NormalQuantile within 1e-14
// of the true quantile, after one Halley step on Acklam's approximation
// (relative 1.15e-9 before it).
#pragma once

// log(x) for x > 0: x = m 2^e with m in [sqrt(1/2), sqrt(2)), log m by
// 2 atanh((m - 1) / (m + 1)) to the 25th power. NaN for x < 0 or NaN,
// -infinity for 0, infinity for infinity.
double PortableLog(double x);

// exp(x): x = k log 2 + r with |r| <= log(2) / 2, e^r by its Taylor series
// to the 14th power, times 2^k. Results below the smallest normal double
// (x < -708) are 0, above the largest infinity.
double PortableExp(double x);

// The standard normal distribution function. Below 0 by the series
// 1/2 - phi(x) (|x| + |x|^3/3 + |x|^5/15 ...) while |x| < 2 and by the
// continued fraction of Laplace from |x| = 2; above 0 as 1 - NormalCdf(-x).
double NormalCdf(double x);

// The p-quantile of the standard normal distribution, 0 < p < 1: Acklam's
// rational approximation and one Halley step with NormalCdf; above 1/2 as
// -NormalQuantile(1 - p), which is exact there. -infinity at 0, infinity
// at 1, NaN outside.
double NormalQuantile(double p);
