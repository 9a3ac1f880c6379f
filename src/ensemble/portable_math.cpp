#include "ensemble/portable_math.h"

#include <cmath>
#include <limits>

namespace {

// log 2 in two parts: the first with trailing zeros, so that k times it is
// exact for every exponent k of a double.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kInverseLn2 = 1.44269504088896338700e+00;
constexpr double kSqrtHalf = 0.70710678118654752440;
constexpr double kInverseSqrt2Pi = 0.39894228040143267794;
constexpr double kSqrt2Pi = 2.50662827463100050242;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The density of the standard normal distribution.
double NormalDensity(double x) { return kInverseSqrt2Pi * PortableExp(-(x * x) / 2); }

// The normal distribution function at -a, a >= 0.
double LowerTail(double a) {
    if (a < 2) {
        // 1/2 - phi(a) S(a), S(a) = sum a^(2k+1) / (1 3 5 ... (2k+1)); the
        // terms fall below the last place of the sum well before k = 60.
        const double a2 = a * a;
        double term = a;
        double sum = a;
        for (int k = 1; k < 60; ++k) {
            term = term * a2 / (2 * k + 1);
            sum += term;
        }
        return 0.5 - NormalDensity(a) * sum;
    }
    // phi(a) / (a + 1/(a + 2/(a + 3/(a + ...)))), evaluated from its 400th
    // level up: enough for 1e-16 relative from a = 2 on.
    double f = a;
    for (int k = 400; k >= 1; --k) f = a + k / f;
    return NormalDensity(a) / f;
}

// Acklam's rational approximation of the quantile for 0 < p <= 1/2.
double AcklamLower(double p) {
    constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                            -2.759285104469687e+02, 1.383577518672690e+02,
                            -3.066479806614716e+01, 2.506628277459239e+00};
    constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                            -1.556989798598866e+02, 6.680131188771972e+01,
                            -1.328068155288572e+01};
    constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                            -2.400758277161838e+00, -2.549732539343734e+00,
                            4.374664141464968e+00,  2.938163982698783e+00};
    constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01,
                            2.445134137142996e+00, 3.754408661907416e+00};
    if (p < 0.02425) {
        const double q = std::sqrt(-2 * PortableLog(p));
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
               ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    }
    const double q = p - 0.5;
    const double r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

}  // namespace

double PortableLog(double x) {
    if (!(x > 0)) return x == 0 ? -kInfinity : kNaN;
    if (x == kInfinity) return x;
    int e = 0;
    double m = std::frexp(x, &e);
    if (m < kSqrtHalf) {
        m = m * 2;
        e = e - 1;
    }
    const double t = (m - 1) / (m + 1);
    const double s = t * t;
    double p = 1.0 / 25;
    for (int k = 23; k >= 1; k -= 2) p = p * s + 1.0 / k;
    const double k = static_cast<double>(e);
    return k * kLn2High + (2 * t * p + k * kLn2Low);
}

double PortableExp(double x) {
    if (x != x) return x;
    if (x > 709.78) return kInfinity;
    if (x < -708) return 0;
    const double k = std::floor(x * kInverseLn2 + 0.5);
    const double r = (x - k * kLn2High) - k * kLn2Low;
    // 1/n! for n = 14 down to 2.
    constexpr double kInverseFactorial[] = {
        1.0 / 87178291200.0, 1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0,
        1.0 / 3628800.0,     1.0 / 362880.0,     1.0 / 40320.0,     1.0 / 5040.0,
        1.0 / 720.0,         1.0 / 120.0,        1.0 / 24.0,        1.0 / 6.0,
        1.0 / 2.0};
    double p = 0;
    for (const double c : kInverseFactorial) p = (p + c) * r;
    p = (p + 1) * r + 1;
    return std::ldexp(p, static_cast<int>(k));
}

double NormalCdf(double x) {
    if (x != x) return x;
    if (x <= 0) return LowerTail(-x);
    return 1 - LowerTail(x);
}

double NormalQuantile(double p) {
    if (!(p >= 0 && p <= 1)) return kNaN;
    if (p == 0) return -kInfinity;
    if (p == 1) return kInfinity;
    // 1 - p is exact for p >= 1/2.
    if (p > 0.5) return -NormalQuantile(1 - p);
    const double x = AcklamLower(p);
    const double e = NormalCdf(x) - p;
    const double u = e * kSqrt2Pi * PortableExp(x * x / 2);
    return x - u / (1 + x * u / 2);
}
