/*
 * Reads the spreads given for the inputs, checks them against a base case, words them for
 * messages, and draws the sampled cases. Control runs in that order: the text becomes an
 * InputSpreads, SpreadProblem vets it, and DrawSamples puts each column of a Latin hypercube
 * through the inverse distribution function of its input. The sampling steps check nothing
 * themselves: a lognormal with absolute spread around 0 would silently yield 1 for each sample. No
 * state outlives a call; each column rebuilds its generator from the seed, so the order of the
 * draws within a column is part of the result.
 */
#include "ensemble/sampling.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <numeric>
#include <limits>
#include <optional>
#include <sstream>

#include "ensemble/portable_math.h"
#include "platform/program_text.h"
#include "text/number_text.h"

namespace {

// Compares the whole symbol with regard to case, so "vw" finds nothing.
std::optional<Quantity> QuantityOfSymbol(const std::string& symbol) {
    for (const Quantity q : kCaseQuantities)
        if (symbol == RulesOf(q).symbol) return q;
    return std::nullopt;
}

// Has no full stop, since each message that embeds it adds its own.
const char* const kExample =
    "etwa Vw=20% (relativ) oder HD=0.2 (absolut, in der Einheit des Werts), davor "
    "N, L oder T fuer normal-, lognormal- oder dreieckverteilt (Vw=N20%)";

// "Vw +- 20 %" for the uniform form, for the others as written:
// "Vw=N20%", as the messages name a spread.
std::string ItemText(const InputSpread& spread, Quantity q) {
    const char letter = DistributionRowOf(spread.distribution).letter;
    if (letter == 0) return std::string(RulesOf(q).symbol) + " +- " + AmountText(spread, q);
    return std::string(RulesOf(q).symbol) + "=" + letter + RoundTripText(spread.amount) +
           (spread.relative ? "%" : "");
}

// The leading blank belongs to the unit, so that callers append the result straight to a number; a
// dimensionless quantity, marked "-", adds nothing.
std::string InUnit(Quantity q) {
    const std::string unit = RulesOf(q).unit;
    return unit == "-" ? "" : " " + unit;
}

// An amount: a non-negative finite number in the C locale's notation,
// relative with a "%" at its end. "" or the message.
std::string ParseAmount(const std::string& item, const std::string& name, const std::string& text,
                        InputSpread& spread) {
    std::string number = text;
    // Set in both cases, and the sign is taken off before the number is parsed, since from_chars
    // would stop at it and the item would count as malformed.
    spread.relative = !number.empty() && number.back() == '%';
    if (spread.relative) number.pop_back();
    // Reached by "Vw", "Vw=" and "Vw=%" alike: the first two arrive with an empty text, the last
    // is empty once its sign is gone.
    if (number.empty())
        return "Zu " + name + " in --unsicherheit fehlt die Spanne: erwartet wird " + kExample +
               ".";
    // Tested ahead of the parse, because from_chars accepts a minus sign; "-0" is refused here
    // too.
    if (number[0] == '-')
        return "Die Spanne in --unsicherheit darf nicht negativ sein: \"" + ConsoleText(item) +
               "\".";
    double value = 0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto result = std::from_chars(first, last, value);
    // The end pointer catches trailing characters as in "20x", and isfinite catches "inf" and
    // "nan", which from_chars reads as valid numbers.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return "Ungueltige Spanne \"" + ConsoleText(item) + "\" in --unsicherheit: erwartet wird " +
               kExample + ".";
    // Set only once the amount is valid. An amount of 0 counts as varied too, although its samples
    // all equal the value.
    spread.varied = true;
    spread.amount = value;
    return "";
}

}  // namespace

std::string AmountText(const InputSpread& spread, Quantity q) {
    if (spread.relative) return RoundTripText(spread.amount) + " %";
    const std::string unit = RulesOf(q).unit;
    return RoundTripText(spread.amount) + (unit == "-" ? "" : " " + unit);
}

// Stops at the first fault and leaves the items read so far in `spreads`, so the result is usable
// only when "" comes back.
std::string ParseSpreads(const std::string& text, InputSpreads& spreads) {
    spreads = InputSpreads{};
    std::istringstream items(text);
    std::string item;
    bool any = false;
    while (items >> item) {
        any = true;
        // Without "=" this is npos: the name is then the whole item and the amount empty, which
        // ParseAmount reports as missing.
        const std::size_t equals = item.find('=');
        const std::string name = item.substr(0, equals);
        const std::optional<Quantity> q = QuantityOfSymbol(name);
        if (!q)
            return "Unbekannter Wert \"" + ConsoleText(name) +
                   "\" in --unsicherheit: erlaubt sind Vw, HD, BK, mD und Qin.";
        InputSpread& spread = spreads.spread[static_cast<std::size_t>(*q)];
        // Rests on ParseAmount setting `varied` and on the reset at the top; "Vw=0 Vw=20%" is a
        // repetition as well.
        if (spread.varied) return name + " ist in --unsicherheit mehrfach angegeben.";
        // The casts below keep isalpha and isdigit defined for bytes above 127, which may be
        // negative as plain char.
        std::string amount = equals == std::string::npos ? "" : item.substr(equals + 1);
        // A letter before a number names the distribution: "N20%".
        if (amount.size() > 1 && std::isalpha(static_cast<unsigned char>(amount[0])) &&
            (std::isdigit(static_cast<unsigned char>(amount[1])) || amount[1] == '.')) {
            // Only a letter followed by a digit or point gets here: "N20%" and "N.5" do, while "N"
            // or "Nx" go on to ParseAmount and fail there as numbers. "n20%" ends as an unknown
            // distribution.
            bool known = false;
            for (const DistributionRow& row : kDistributions)
                if (row.letter != 0 && row.letter == amount[0]) {
                    spread.distribution = row.distribution;
                    known = true;
                }
            if (!known)
                return "Unbekannte Verteilung \"" + ConsoleText(amount.substr(0, 1)) + "\" in \"" +
                       ConsoleText(item) +
                       "\" (--unsicherheit): erlaubt sind N (normalverteilt), L (lognormalverteilt) "
                       "und T (dreieckverteilt), gross geschrieben, oder keine (gleichverteilt).";
            amount.erase(0, 1);
        }
        if (const std::string problem = ParseAmount(item, name, amount, spread); !problem.empty())
            return problem;
    }
    if (!any)
        return std::string("Die Option --unsicherheit nennt keinen Wert: erwartet wird ") +
               kExample + ".";
    return "";
}

// Inputs that stay fixed are passed over, so the answer is also true when nothing varies.
bool InputSpreads::AllUniform() const {
    for (const InputSpread& s : spread)
        if (s.varied && s.distribution != Distribution::Uniform) return false;
    return true;
}

// 20 % of 61870 gives 12374. The 0 for an input that does not vary is what makes the sampling
// return its value unchanged.
double HalfWidth(const InputSpread& spread, double value) {
    if (!spread.varied) return 0;
    return spread.relative ? value * spread.amount / 100 : spread.amount;
}

// For value 1 and h 2 the uniform range -1 to 3 loses 1/4 and the triangle 1/8, the normal
// distribution NormalCdf(-0.5), about 0.31. The triangular formula holds for value >= 0 only,
// where 0 lies on the rising side of the triangle.
double TruncatedPart(const InputSpread& spread, double value) {
    const double h = HalfWidth(spread, value);
    if (!(h > 0)) return 0;
    switch (spread.distribution) {
        case Distribution::Uniform:
            return value - h < 0 ? (h - value) / (2 * h) : 0;
        case Distribution::Triangular:
            return value - h < 0 ? (h - value) * (h - value) / (2 * h * h) : 0;
        case Distribution::Normal:
            return NormalCdf(-value / h);
        case Distribution::Lognormal:
            break;
    }
    return 0;
}

std::string SpreadProblem(const InputSpreads& spreads, const BreachCase& values) {
    for (const Quantity q : kCaseQuantities) {
        const InputSpread& spread = spreads.Of(q);
        const double value = ValueOf(values, q);
        const double h = HalfWidth(spread, value);
        const std::string at =
            std::string(" bei ") + RulesOf(q).symbol + " = " + RoundTripText(value) + InUnit(q);
        // Qin may be 0 and is truncated there, so only the lognormal case can fail. A relative
        // spread of a zero inflow has h = 0 and passes as a fixed value.
        if (q == Quantity::Qin) {
            if (spread.distribution == Distribution::Lognormal && h > 0 && value == 0)
                return "Die Spanne " + ItemText(spread, q) + at +
                       ": eine Lognormalverteilung hat den Wert als Mittelwert, und mit dem "
                       "Mittelwert 0 gibt es keine; fuer einen Zufluss um 0 passt N (bei 0 "
                       "abgeschnitten) oder die Gleichverteilung.";
            continue;
        }
        // A lognormal value is an exponential and so cannot reach 0, however wide the spread.
        if (spread.distribution == Distribution::Lognormal) continue;
        if (spread.distribution == Distribution::Normal) {
            // The limit itself is allowed: N50% passes, while N60% is refused with about 4.78 % of
            // the distribution below 0.
            if (!(h > kLargestNormalSpread * value)) continue;
            return "Die Spanne " + ItemText(spread, q) + at +
                   " ist eine Standardabweichung von mehr als der Haelfte des Werts: bei 0 "
                   "waeren " +
                   SignificantText(100 * TruncatedPart(spread, value), 3) +
                   " % der Normalverteilung abgeschnitten, und die Stichproben folgten nicht mehr "
                   "der angegebenen. " +
                   RulesOf(q).name +
                   " muss groesser als 0 bleiben; fuer eine so grosse Streuung passt L "
                   "(lognormalverteilt).";
        }
        // The lower end must lie strictly above 0, so a uniform or triangular spread of exactly
        // 100 % is refused.
        const double low = value - h;
        if (low > 0) continue;
        return "Die Spanne " + ItemText(spread, q) + " reicht" + at + " bis " +
               RoundTripText(low) + InUnit(q) + "; " + RulesOf(q).name +
               " muss groesser als 0 bleiben.";
    }
    return "";
}

std::string LostPercentHint(const InputSpreads& spreads, const BreachCase& values) {
    for (const Quantity q : kCaseQuantities) {
        const InputSpread& spread = spreads.Of(q);
        const double value = ValueOf(values, q);
        // An amount of 0 is left out because a percent sign would not change it. For a value of
        // 61870 the notice appears below 618.7.
        if (q == Quantity::Qin || !spread.varied || spread.relative || spread.amount == 0 ||
            !(spread.amount < value / 100))
            continue;
        const char letter = DistributionRowOf(spread.distribution).letter;
        // The letter 0 of the uniform row must not be appended, as it would put a null character
        // into the message.
        const std::string amount =
            (letter == 0 ? std::string() : std::string(1, letter)) + RoundTripText(spread.amount);
        return std::string("Hinweis: Die Spanne ") + RulesOf(q).symbol + "=" + amount +
               " ist absolut und kleiner als 1 % von " + RulesOf(q).symbol + " = " +
               RoundTripText(value) + InUnit(q) + ". Ist ein Prozentzeichen verloren gegangen (" +
               RulesOf(q).symbol + "=" + amount +
               "%)? In einer .bat-Datei wird das Prozentzeichen als %% geschrieben.";
    }
    return "";
}

std::string SpreadText(const InputSpreads& spreads) {
    std::string text;
    for (const Quantity q : kCaseQuantities) {
        if (!spreads.Of(q).varied) continue;
        if (!text.empty()) text += ", ";
        const InputSpread& spread = spreads.Of(q);
        if (spread.distribution == Distribution::Uniform) {
            text += std::string(RulesOf(q).symbol) + " +- " + AmountText(spread, q);
            // The name is added only when another input follows a different distribution, as in
            // "Vw +- 20 % gleichverteilt, HD normalverteilt, Standardabweichung 0.2 m".
            if (!spreads.AllUniform()) text += " gleichverteilt";
            continue;
        }
        const DistributionRow& row = DistributionRowOf(spread.distribution);
        text += std::string(RulesOf(q).symbol) + " " + row.name + ", " +
                (spread.distribution == Distribution::Lognormal && spread.relative
                     ? "Variationskoeffizient"
                     : row.amount) +
                " " + AmountText(spread, q);
    }
    return text.empty() ? "keine" : text;
}

// The state moves by an odd constant modulo 2^64 and so runs through all 2^64 values before it
// repeats; the lines after it only mix a copy. Changing a constant or shift changes the samples of
// a given seed.
std::uint64_t SplitMix64::Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

// A braced list is evaluated from left to right, so the first output surely lands in s_[0]; the
// caller's seeder moves on by four outputs.
Xoshiro256StarStar::Xoshiro256StarStar(SplitMix64& seeder)
    : s_{seeder.Next(), seeder.Next(), seeder.Next(), seeder.Next()} {}

// From four zero words the generator would return 0 forever, since shifts, rotations and exclusive
// ors of zeros stay zero.
Xoshiro256StarStar::Xoshiro256StarStar(std::uint64_t a, std::uint64_t b, std::uint64_t c,
                                       std::uint64_t d)
    : s_{a, b, c, d} {}

namespace {

// Needs k from 1 to 63: at 0 the right shift would be by 64 bits, which is undefined.
std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

std::uint64_t Xoshiro256StarStar::Next() {
    // Both the result and t come from s_[1] before the update below overwrites it, and each of
    // those updates uses words already changed by the ones before it.
    const std::uint64_t result = RotateLeft(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = RotateLeft(s_[3], 45);
    return result;
}

double UnitInterval(std::uint64_t bits) {
    return static_cast<double>(bits >> 32) * (1.0 / 4294967296.0);
}

// For n = 3 the threshold is 1: the output 0 is drawn again, and the 2^64 - 1 others split evenly
// among three remainders. For a power of two it is 0 and nothing is rejected. The number of
// outputs used can therefore vary.
std::uint64_t DrawBelow(Xoshiro256StarStar& random, std::uint64_t n) {
    // 2^64 mod n, in 64-bit arithmetic: (2^64 - n) mod n.
    const std::uint64_t threshold = (0 - n) % n;
    for (;;) {
        const std::uint64_t r = random.Next();
        if (r >= threshold) return r % n;
    }
}

namespace {

// Fills column `column` of the design into u[i] by `put(i, value)`.
template <typename Put>
void FillColumn(std::size_t n, std::uint64_t seed, std::size_t column, Put put) {
    SplitMix64 seeder(seed);
    // Column 2 skips eight outputs and takes the next four, whatever other columns are filled.
    for (std::size_t skip = 0; skip < 4 * column; ++skip) seeder.Next();
    Xoshiro256StarStar random(seeder);
    std::vector<std::uint32_t> stratum(n);
    std::iota(stratum.begin(), stratum.end(), 0u);
    // The body sees j from n - 1 down to 1; for n of 0 or 1 it does not run.
    for (std::size_t j = n; j-- > 1;) std::swap(stratum[j], stratum[DrawBelow(random, j + 1)]);
    const double count = static_cast<double>(n);
    // The offsets come from the same generator after the whole shuffle, in sample order. With n =
    // 4, stratum 2 and offset 0.5 give u = 0.625. The sum needs at most 20 + 32 bits, so only the
    // division rounds.
    for (std::size_t i = 0; i < n; ++i)
        put(i, (static_cast<double>(stratum[i]) + UnitInterval(random.Next())) / count);
}

// What SampleValue needs of a column, computed once for all its samples.
struct ColumnLaw {
    Distribution distribution = Distribution::Uniform;
    double value = 0;
    double h = 0;         // half width or standard deviation
    double cut = 0;       // TruncatedPart
    double mu = 0;        // lognormal: of log x
    double sigma = 0;
    bool truncatedInflow = false;  // uniform Qin reaching below 0
};

ColumnLaw LawOf(const InputSpread& spread, Quantity q, double value) {
    ColumnLaw law;
    law.distribution = spread.distribution;
    law.value = value;
    law.h = HalfWidth(spread, value);
    law.cut = TruncatedPart(spread, value);
    law.truncatedInflow = q == Quantity::Qin && law.distribution == Distribution::Uniform &&
                          law.h > 0 && value - law.h < 0;
    // Chosen so that the mean exp(mu + s2 / 2) is the value itself: value 100 with h 20 gives c =
    // 0.2, s2 = log 1.04 = 0.0392, sigma 0.198 and mu 4.586. Otherwise both stay 0.
    if (law.distribution == Distribution::Lognormal && law.h > 0 && value > 0) {
        const double c = law.h / value;
        const double s2 = PortableLog(1 + c * c);
        law.sigma = std::sqrt(s2);
        law.mu = PortableLog(value) - s2 / 2;
    }
    return law;
}

double ValueAt(const ColumnLaw& law, double u, std::size_t n) {
    // Returns the value bit for bit, without a detour through a quantile that could round it.
    if (law.h == 0) return law.value;
    if (law.distribution == Distribution::Uniform) {
        if (law.truncatedInflow) return (law.value + law.h) * u;
        return law.value + law.h * (2 * u - 1);
    }
    // At u = 0 NormalQuantile would return -infinity.
    const double open = OpenUnit(u, n);
    if (law.distribution == Distribution::Lognormal)
        return PortableExp(law.mu + law.sigma * NormalQuantile(open));
    // Squeezes the strata into the part above 0 instead of clipping: with cut 0.3085, open 0.5
    // becomes p = 0.654, so the strata stay equally likely.
    const double p = law.cut == 0 ? open : law.cut + open * (1 - law.cut);
    double x = 0;
    if (law.distribution == Distribution::Normal) {
        x = law.value + law.h * NormalQuantile(p);
    } else {
        // Inverts each side of the triangle on its own: for value 10 and h 2, p = 0.125 gives 9,
        // and both sides meet at 10 for p = 0.5.
        x = p < 0.5 ? law.value - law.h + law.h * std::sqrt(2 * p)
                    : law.value + law.h - law.h * std::sqrt(2 * (1 - p));
    }
    if (law.cut > 0 && !(x > 0)) x = std::numeric_limits<double>::min();
    return x;
}

}  // namespace

std::vector<std::array<double, kCaseValues>> LatinHypercube(std::size_t n, std::uint64_t seed) {
    std::vector<std::array<double, kCaseValues>> u(n);
    for (std::size_t k = 0; k < kCaseValues; ++k)
        FillColumn(n, seed, k, [&](std::size_t i, double x) { u[i][k] = x; });
    return u;
}

std::vector<double> LatinColumn(std::size_t n, std::uint64_t seed, std::size_t column) {
    std::vector<double> u(n);
    FillColumn(n, seed, column, [&](std::size_t i, double x) { u[i] = x; });
    return u;
}

double OpenUnit(double u, std::size_t n) {
    // The divisor 8589934592 is 2^33, half a step of the 32-bit offset, so the raised u stays
    // below the next possible one.
    return u > 0 ? u : 1.0 / 8589934592.0 / static_cast<double>(n);
}

bool InflowTruncated(const InputSpreads& spreads, const BreachCase& base) {
    const InputSpread& spread = spreads.Of(Quantity::Qin);
    const double half = HalfWidth(spread, base.Qin);
    // The same condition as `truncatedInflow` in LawOf; the two must change together, or the texts
    // would describe another distribution than the one sampled.
    return spread.distribution == Distribution::Uniform && half > 0 && base.Qin - half < 0;
}

// Works out the law anew at each call; DrawSamples does so once per column and then takes the same
// path through ValueAt, so both give the same bits.
double SampleValue(const InputSpread& spread, Quantity q, double value, double u, std::size_t n) {
    return ValueAt(LawOf(spread, q, value), u, n);
}

std::vector<Sample> DrawSamples(const BreachCase& base, const InputSpreads& spreads, std::size_t n,
                                std::uint64_t seed) {
    // Columns of fixed inputs are drawn as well and then ignored by ValueAt.
    const std::vector<std::array<double, kCaseValues>> u = LatinHypercube(n, seed);
    std::array<ColumnLaw, kCaseValues> laws;
    for (std::size_t k = 0; k < kCaseValues; ++k) {
        const Quantity q = kCaseQuantities[k];
        laws[k] = LawOf(spreads.Of(q), q, ValueOf(base, q));
    }
    std::vector<Sample> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        Sample& s = samples[i];
        for (std::size_t k = 0; k < kCaseValues; ++k) {
            const Quantity q = kCaseQuantities[k];
            const double x = ValueAt(laws[k], u[i][k], n);
            ValueOf(s.values, q) = x;
            // Only marks the sample, which keeps its value; the bit number is the place in
            // kCaseQuantities.
            if (OutsideWarningRange(q, x)) s.outsideRange |= 1u << k;
        }
    }
    return samples;
}
