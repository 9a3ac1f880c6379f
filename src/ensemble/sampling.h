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

// How far one input varies: uniformly within +- amount of its value,
// absolute in its unit or relative to it.
struct InputSpread {
    bool varied = false;
    bool relative = false;
    double amount = 0;  // as written: [unit], or per cent of the value
};

// The spreads of the five inputs, in case order; an input not named stays
// fixed.
struct InputSpreads {
    std::array<InputSpread, kCaseValues> spread{};
    const InputSpread& Of(Quantity q) const { return spread[static_cast<std::size_t>(q)]; }
};

// Reads the text of --unsicherheit, items such as "Vw=20%" or "HD=0.2"
// separated by blanks. Returns "" or the German message of the first fault.
std::string ParseSpreads(const std::string& text, InputSpreads& spreads);

// The half width of the range of `value` under `spread` [unit].
double HalfWidth(const InputSpread& spread, double value);

// "" if the ranges of `spreads` around `values` hold only values that the
// value checks accept; else the German message of the first that reaches
// zero or below (Vw, HD, BK, mD; Qin is clipped at 0 instead).
std::string SpreadProblem(const InputSpreads& spreads, const BreachCase& values);

// A spread of Vw, HD, BK or mD that is absolute and below 1 % of its value
// ("Vw=20" for Vw = 61870) is most likely a relative one whose percent
// sign was lost, as cmd does with "%" in a .bat file: the German notice
// that asks, for the first such quantity; "" if none.
std::string LostPercentHint(const InputSpreads& spreads, const BreachCase& values);

// The amount of `spread` as the texts show it: "20 %", "0.2 m", "0.5" (mD).
std::string AmountText(const InputSpread& spread, Quantity q);

// The spreads as the texts show it: "Vw +- 20 %, HD +- 0.2 m"; "keine" if
// nothing varies.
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

// One sampled case and what the texts say about it.
struct Sample {
    BreachCase values{};
    // Bit k set: quantity k lies outside its application range.
    unsigned outsideRange = 0;
};

// Whether the range of Qin reaches below 0, so that it is sampled from the
// uniform distribution truncated at 0: uniform on [0, value + h].
bool InflowTruncated(const InputSpreads& spreads, const BreachCase& base);

// The samples of `base` under `spreads`: value = base + h (2u - 1) with the
// half width h and u of the Latin hypercube; a range of Qin that reaches
// below 0 is truncated there, Qin = (value + h) u, so that no sample is
// given a value it could not have and none piles up at 0.
std::vector<Sample> DrawSamples(const BreachCase& base, const InputSpreads& spreads, std::size_t n,
                                std::uint64_t seed);
