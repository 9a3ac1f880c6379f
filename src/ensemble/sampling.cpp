#include "ensemble/sampling.h"

#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>
#include <sstream>

#include "platform/program_text.h"
#include "text/number_text.h"

namespace {

std::optional<Quantity> QuantityOfSymbol(const std::string& symbol) {
    for (const Quantity q : kCaseQuantities)
        if (symbol == RulesOf(q).symbol) return q;
    return std::nullopt;
}

const char* const kExample =
    "etwa Vw=20% (relativ) oder HD=0.2 (absolut, in der Einheit des Werts)";

// An amount: a non-negative finite number in the C locale's notation,
// relative with a "%" at its end. "" or the message.
std::string ParseAmount(const std::string& item, const std::string& name, const std::string& text,
                        InputSpread& spread) {
    std::string number = text;
    spread.relative = !number.empty() && number.back() == '%';
    if (spread.relative) number.pop_back();
    if (number.empty())
        return "Zu " + name + " in --unsicherheit fehlt die Spanne: erwartet wird " + kExample +
               ".";
    if (number[0] == '-')
        return "Die Spanne in --unsicherheit darf nicht negativ sein: \"" + ConsoleText(item) +
               "\".";
    double value = 0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return "Ungueltige Spanne \"" + ConsoleText(item) + "\" in --unsicherheit: erwartet wird " +
               kExample + ".";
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

std::string ParseSpreads(const std::string& text, InputSpreads& spreads) {
    spreads = InputSpreads{};
    std::istringstream items(text);
    std::string item;
    bool any = false;
    while (items >> item) {
        any = true;
        const std::size_t equals = item.find('=');
        const std::string name = item.substr(0, equals);
        const std::optional<Quantity> q = QuantityOfSymbol(name);
        if (!q)
            return "Unbekannter Wert \"" + ConsoleText(name) +
                   "\" in --unsicherheit: erlaubt sind Vw, HD, BK, mD und Qin.";
        InputSpread& spread = spreads.spread[static_cast<std::size_t>(*q)];
        if (spread.varied) return name + " ist in --unsicherheit mehrfach angegeben.";
        const std::string amount = equals == std::string::npos ? "" : item.substr(equals + 1);
        if (const std::string problem = ParseAmount(item, name, amount, spread); !problem.empty())
            return problem;
    }
    if (!any)
        return std::string("Die Option --unsicherheit nennt keinen Wert: erwartet wird ") +
               kExample + ".";
    return "";
}

double HalfWidth(const InputSpread& spread, double value) {
    if (!spread.varied) return 0;
    return spread.relative ? value * spread.amount / 100 : spread.amount;
}

std::string SpreadProblem(const InputSpreads& spreads, const BreachCase& values) {
    for (const Quantity q : kCaseQuantities) {
        if (q == Quantity::Qin) continue;
        const double value = ValueOf(values, q);
        const double low = value - HalfWidth(spreads.Of(q), value);
        if (low > 0) continue;
        const std::string unit = RulesOf(q).unit;
        const std::string inUnit = unit == "-" ? "" : " " + unit;
        return std::string("Die Spanne ") + RulesOf(q).symbol + " +- " +
               AmountText(spreads.Of(q), q) + " reicht bei " + RulesOf(q).symbol + " = " +
               RoundTripText(value) + inUnit + " bis " + RoundTripText(low) + inUnit + "; " +
               RulesOf(q).name + " muss groesser als 0 bleiben.";
    }
    return "";
}

std::string LostPercentHint(const InputSpreads& spreads, const BreachCase& values) {
    for (const Quantity q : kCaseQuantities) {
        const InputSpread& spread = spreads.Of(q);
        const double value = ValueOf(values, q);
        if (q == Quantity::Qin || !spread.varied || spread.relative || spread.amount == 0 ||
            !(spread.amount < value / 100))
            continue;
        const std::string unit = RulesOf(q).unit;
        const std::string inUnit = unit == "-" ? "" : " " + unit;
        const std::string amount = RoundTripText(spread.amount);
        return std::string("Hinweis: Die Spanne ") + RulesOf(q).symbol + "=" + amount +
               " ist absolut und kleiner als 1 % von " + RulesOf(q).symbol + " = " +
               RoundTripText(value) + inUnit + ". Ist ein Prozentzeichen verloren gegangen (" +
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
        text += std::string(RulesOf(q).symbol) + " +- " + AmountText(spreads.Of(q), q);
    }
    return text.empty() ? "keine" : text;
}

std::uint64_t SplitMix64::Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

Xoshiro256StarStar::Xoshiro256StarStar(SplitMix64& seeder)
    : s_{seeder.Next(), seeder.Next(), seeder.Next(), seeder.Next()} {}

Xoshiro256StarStar::Xoshiro256StarStar(std::uint64_t a, std::uint64_t b, std::uint64_t c,
                                       std::uint64_t d)
    : s_{a, b, c, d} {}

namespace {

std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

std::uint64_t Xoshiro256StarStar::Next() {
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

std::uint64_t DrawBelow(Xoshiro256StarStar& random, std::uint64_t n) {
    // 2^64 mod n, in 64-bit arithmetic: (2^64 - n) mod n.
    const std::uint64_t threshold = (0 - n) % n;
    for (;;) {
        const std::uint64_t r = random.Next();
        if (r >= threshold) return r % n;
    }
}

std::vector<std::array<double, kCaseValues>> LatinHypercube(std::size_t n, std::uint64_t seed) {
    std::vector<std::array<double, kCaseValues>> u(n);
    SplitMix64 seeder(seed);
    std::vector<std::uint32_t> stratum(n);
    for (std::size_t k = 0; k < kCaseValues; ++k) {
        Xoshiro256StarStar random(seeder);
        std::iota(stratum.begin(), stratum.end(), 0u);
        for (std::size_t j = n; j-- > 1;) std::swap(stratum[j], stratum[DrawBelow(random, j + 1)]);
        const double count = static_cast<double>(n);
        for (std::size_t i = 0; i < n; ++i)
            u[i][k] = (static_cast<double>(stratum[i]) + UnitInterval(random.Next())) / count;
    }
    return u;
}

bool InflowTruncated(const InputSpreads& spreads, const BreachCase& base) {
    const double half = HalfWidth(spreads.Of(Quantity::Qin), base.Qin);
    return half > 0 && base.Qin - half < 0;
}

std::vector<Sample> DrawSamples(const BreachCase& base, const InputSpreads& spreads, std::size_t n,
                                std::uint64_t seed) {
    const std::vector<std::array<double, kCaseValues>> u = LatinHypercube(n, seed);
    std::vector<Sample> samples(n);
    const bool truncated = InflowTruncated(spreads, base);
    for (std::size_t i = 0; i < n; ++i) {
        Sample& s = samples[i];
        for (std::size_t k = 0; k < kCaseValues; ++k) {
            const Quantity q = kCaseQuantities[k];
            const double value = ValueOf(base, q);
            const double half = HalfWidth(spreads.Of(q), value);
            double x = half == 0 ? value : value + half * (2 * u[i][k] - 1);
            if (q == Quantity::Qin && truncated) x = (value + half) * u[i][k];
            ValueOf(s.values, q) = x;
            if (OutsideWarningRange(q, x)) s.outsideRange |= 1u << k;
        }
    }
    return samples;
}
