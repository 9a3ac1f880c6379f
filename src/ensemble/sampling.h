// The samples of an uncertainty run: how far each input varies, a small
// fully defined random generator, the Latin hypercube design and the sampled
// cases. Only integer arithmetic and exactly rounded double operations, so
// that a seed gives the same samples on every system and compiler.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input/quantity.h"
#include "model/breach_case.h"

// The distributions an input may follow, one row each in kDistributions.
enum class Distribution : unsigned char { Uniform = 0, Normal, Lognormal, Triangular };

struct DistributionRow {
    Distribution distribution;
    char letter;         // before the amount in --unsicherheit ("Vw=N20%"); 0 for none
    const char* name;    // "normalverteilt"
    const char* amount;  // what the amount is: "halbe Breite", "Standardabweichung"
};
inline constexpr DistributionRow kDistributions[] = {
    {Distribution::Uniform, 0, "gleichverteilt", "halbe Breite"},
    {Distribution::Normal, 'N', "normalverteilt", "Standardabweichung"},
    {Distribution::Lognormal, 'L', "lognormalverteilt", "Standardabweichung"},
    {Distribution::Triangular, 'T', "dreieckverteilt", "halbe Breite"},
};
constexpr const DistributionRow& DistributionRowOf(Distribution d) {
    return kDistributions[static_cast<std::size_t>(d)];
}

// How far one input varies: the amount absolute in its unit or relative
// to its value, and the distribution it follows: uniform in value +-
// amount; normal with the amount as standard deviation, truncated at 0;
// lognormal with the value as mean and the amount as standard deviation
// (relative: the coefficient of variation); triangular from value - amount
// to value + amount with its mode at the value.
struct InputSpread {
    bool varied = false;
    bool relative = false;
    double amount = 0;  // as written: [unit], or per cent of the value
    Distribution distribution = Distribution::Uniform;
};

// The spreads of the five inputs, in case order; an input not named stays
// fixed.
struct InputSpreads {
    std::array<InputSpread, kCaseValues> spread{};
    const InputSpread& Of(Quantity q) const { return spread[static_cast<std::size_t>(q)]; }
    // Whether every input named is uniform, as before distributions could
    // be chosen: the texts then name the distribution once.
    bool AllUniform() const;
};

// Reads the text of --unsicherheit, items such as "Vw=20%", "HD=0.2" or
// "Vw=N20%" separated by blanks. Returns "" or the German message of the
// first fault.
std::string ParseSpreads(const std::string& text, InputSpreads& spreads);

// The amount of `spread` at `value` in the value's unit: the half width of
// a uniform or triangular range, the standard deviation of a normal or
// lognormal distribution.
double HalfWidth(const InputSpread& spread, double value);

// The part of the distribution of `spread` around `value` that lies below
// 0 and is cut off there (0 to 1): a range of Qin reaching below 0, or
// the lower tail of a normal distribution.
double TruncatedPart(const InputSpread& spread, double value);

// "" if the distributions of `spreads` around `values` hold only values
// that the value checks accept, and a normal one is not so wide that its
// truncation at 0 makes it another; else the German message of the first
// that fails (Vw, HD, BK, mD; Qin is truncated at 0 instead, except a
// lognormal Qin of mean 0, which does not exist).
std::string SpreadProblem(const InputSpreads& spreads, const BreachCase& values);

// The largest standard deviation of a normal Vw, HD, BK or mD, as a part of
// the value: at it 2.3 % of the distribution lie below 0 and are cut off.
constexpr double kLargestNormalSpread = 0.5;

// A spread of Vw, HD, BK or mD that is absolute and below 1 % of its value
// ("Vw=20" for Vw = 61870) is most likely a relative one whose percent
// sign was lost, as cmd does with "%" in a .bat file: the German notice
// that asks, for the first such quantity; "" if none.
std::string LostPercentHint(const InputSpreads& spreads, const BreachCase& values);

// The amount of `spread` as the texts show it: "20 %", "0.2 m", "0.5" (mD).
std::string AmountText(const InputSpread& spread, Quantity q);

// The spreads as the texts show it: "Vw +- 20 %, HD +- 0.2 m"; "keine" if
// nothing varies. Other than uniform ones with their distribution:
// "Vw normalverteilt, Standardabweichung 20 %".
std::string SpreadText(const InputSpreads& spreads);

constexpr std::size_t kDefaultSamples = 1000;
// Below 2^20, so that a stratum and its 32-bit offset add up exactly.
constexpr std::size_t kMaxSamples = 1000000;
constexpr std::uint64_t kDefaultSeed = 1;

// splitmix64 (Steele, Lea and Flood 2014): seeds the generator below.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();

private:
    std::uint64_t state_;
};

// xoshiro256** 1.0 (Blackman and Vigna 2018), its four words of state the
// next four outputs of splitmix64.
class Xoshiro256StarStar {
public:
    explicit Xoshiro256StarStar(SplitMix64& seeder);
    // A given state (not all zero), for the reference outputs.
    Xoshiro256StarStar(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d);
    std::uint64_t Next();

private:
    std::uint64_t s_[4];
};

// The upper 32 bits of `bits` as a double in [0, 1): k / 2^32, exact.
double UnitInterval(std::uint64_t bits);

// A whole number below `n` (n >= 1), every one equally likely: rejection
// of the lowest 2^64 mod n outputs, then the remainder.
std::uint64_t DrawBelow(Xoshiro256StarStar& random, std::uint64_t n);

// The Latin hypercube of `n` samples (1 to kMaxSamples): for quantity k
// and sample i, u[i][k] = (p_k(i) + v_k(i)) / n, with p_k a random
// permutation of 0 ... n-1 (Fisher-Yates: for place j from n-1 down to 1,
// swap it with place DrawBelow(j + 1)) and then v_k(0), v_k(1) ... drawn
// by UnitInterval. Quantity k has a generator of its own, seeded by the
// outputs 4k+1 to 4k+4 of splitmix64 from `seed`, so that the column of
// one input stays the same when others are added or removed. Each of the
// n strata [j/n, (j+1)/n) of a column holds exactly one sample.
std::vector<std::array<double, kCaseValues>> LatinHypercube(std::size_t n, std::uint64_t seed);

// Column `column` of the same design, which may lie beyond the inputs'
// (kCaseValues and up: the regressions' errors), without changing theirs.
std::vector<double> LatinColumn(std::size_t n, std::uint64_t seed, std::size_t column);

// u of a column as the inverse distribution functions take it: in (0, 1),
// a u of exactly 0 raised to half the column's smallest step, 2^-33 / n.
double OpenUnit(double u, std::size_t n);

// One sampled case and what the texts say about it.
struct Sample {
    BreachCase values{};
    // Bit k set: quantity k lies outside its application range.
    unsigned outsideRange = 0;
};

// Whether a uniform range of Qin reaches below 0, so that it is sampled
// from the uniform distribution truncated at 0: uniform on [0, value + h].
bool InflowTruncated(const InputSpreads& spreads, const BreachCase& base);

// The value of a quantity at the Latin hypercube's `u` (in [0, 1)) under
// `spread` around `value`, by the inverse distribution function, so that
// the strata hold: uniform value + h (2u - 1), where that reaches below 0
// (Qin) (value + h) u; the others at the quantile p = F0 + u' (1 - F0) of
// the distribution, F0 its part below 0 and u' = OpenUnit(u, n): normal
// value + sd NormalQuantile(p); lognormal exp(mu + s NormalQuantile(u'))
// with s^2 = log(1 + c^2), mu = log(value) - s^2 / 2, c = sd / value;
// triangular value - h + h sqrt(2p) below p = 1/2 and value + h -
// h sqrt(2 (1 - p)) from there. A truncated value that rounding would put
// at 0 or below is raised to the smallest normal double.
double SampleValue(const InputSpread& spread, Quantity q, double value, double u, std::size_t n);

// The samples of `base` under `spreads`: each quantity's value by
// SampleValue at its column of the Latin hypercube, so that no sample is
// given a value it could not have and none piles up at 0.
std::vector<Sample> DrawSamples(const BreachCase& base, const InputSpreads& spreads, std::size_t n,
                                std::uint64_t seed);
