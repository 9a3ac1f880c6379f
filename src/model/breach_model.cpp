/*
 * Turns the volume, height and crest width of a case into its erosion factor and reservoir shape
 * by interpolating between support values, and offers plain entry points to the step loop.
 * MakeConstants runs the calibration once per case, and the steps then use only K, m and alpha
 * from it. The single-case functions pass their inputs on to SimulateBreachCase, which checks them
 * first.
 */
#include "model/breach_model.h"

#include <cmath>
#include <string>

namespace {

// Support value of the reservoir shape exponent at one of the seven
// calibration heights: the negative power first, then product, then sum.
double ShapeExponent(double Vw, double a, double b) { return std::pow(Vw, -b) * a + 1; }

double M05(double Vw) { return ShapeExponent(Vw, 0.688198315116697, 0.501340327511106); }
double M1(double Vw) { return ShapeExponent(Vw, 2.3151116259153, 0.521745775870359); }
double M2(double Vw) { return ShapeExponent(Vw, 9.559049555243899, 0.557076561338237); }
double M4(double Vw) { return ShapeExponent(Vw, 97.369259688836, 0.68034854082125); }
double M6(double Vw) { return ShapeExponent(Vw, 74.13373904974739, 0.561160058371108); }
double M8(double Vw) { return ShapeExponent(Vw, 139.4765978505993, 0.57240930375756); }
double M10(double Vw) { return ShapeExponent(Vw, 215.6440910639549, 0.57722427181167); }

}  // namespace

// Does not check its inputs: the logarithm and the negative powers need Vw > 0, so InputsValid has
// to come first.
BreachCalibration CalibrateBreach(double Vw, double HD, double BK) {
    BreachCalibration cal{};

    // Erosion coefficient support values for HD <= 2, 4 and >= 8 m.
    double c2;
    double c4;
    double c8;
    // Used only above 2000; for Vw below about 78 this line would turn negative, hence the
    // constant 0.055 there.
    const double c4log = std::log10(Vw) * 0.040117006264973 - 0.075873726224716;
    if (Vw <= 2000) {
        c2 = 0.05;
        c4 = 0.055;
        c8 = 0.042;
    } else if (Vw <= 20000) {
        // Meets the next branch: at Vw = 20000 this gives 0.05 + 18000 * 3.6111e-06 = 0.115, where
        // the falling line starts.
        c2 = 0.05 + (Vw - 2000) * 3.611111111111111e-06;
        c4 = c4log;
        c8 = 0.042;
    } else if (Vw <= 150000) {
        c2 = 0.115 - (Vw - 20000) * 4.2307692307692315e-07;
        c4 = c4log;
        c8 = (Vw - 20000) * 1.1384615384615383e-06 + 0.042;
    } else {
        c2 = 0.06;
        c4 = c4log;
        c8 = 0.19;
    }

    if (HD <= 2) {
        cal.c = c2;
    } else if (HD <= 4) {
        cal.c = c2 + (c4 - c2) * (HD - 2) * 0.5;
    } else if (HD <= 8) {
        cal.c = c4 + (c8 - c4) * (HD - 4) * 0.25;
    } else {
        cal.c = c8;
    }

    if (BK <= 2) {
        cal.f = 1;
    } else if (BK < 10) {
        // Falls linearly from 1 to 0.75, so BK = 6 gives 0.875.
        cal.f = 1 - (BK - 2) * 0.03125;
    } else {
        cal.f = 0.75;
    }

    cal.K = (std::pow(28.0, 3.0) * (cal.c * cal.f)) / std::pow(96236.1, 1.5);

    // Only the two support values that bracket HD are evaluated.
    double m;
    if (HD < 0.5) {
        m = M05(Vw);
    } else if (HD < 1) {
        const double m05 = M05(Vw);
        const double half = (M1(Vw) - m05) * (HD - 0.5);
        // The supports lie 0.5 apart, so the doubling stands for the division by 0.5.
        m = m05 + (half + half);
    } else if (HD < 2) {
        const double m1 = M1(Vw);
        m = m1 + (M2(Vw) - m1) * (HD - 1);
    } else if (HD < 4) {
        const double m2 = M2(Vw);
        m = m2 + (M4(Vw) - m2) * (HD - 2) * 0.5;
    } else if (HD < 6) {
        const double m4 = M4(Vw);
        m = m4 + (M6(Vw) - m4) * (HD - 4) * 0.5;
    } else if (HD < 8) {
        const double m6 = M6(Vw);
        m = m6 + (M8(Vw) - m6) * (HD - 6) * 0.5;
    } else if (HD < 10) {
        const double m8 = M8(Vw);
        m = m8 + (M10(Vw) - m8) * (HD - 8) * 0.5;
    } else {
        m = M10(Vw);
    }
    // Small volumes push the exponent up: Vw = 1000 at HD = 10 gives about 5. The cap must precede
    // alpha, or alpha * HD^m would no longer equal Vw.
    if (m > 2) m = 2;
    cal.m = m;
    cal.alpha = Vw / std::pow(HD, m);
    return cal;
}

void ComputeBreach(double& QBmax, double& BB, double Vw, double HD, double BK, double mD,
                   double Qin) {
    // The default control has no progress hook and the full step bound. The status is dropped
    // here, so a caller sees a failed run only by NaN in both results.
    const BreachOutcome out = ComputeBreachCase(BreachCase{Vw, HD, BK, mD, Qin}, BreachRunControl{});
    QBmax = out.QBmax;
    BB = out.BB;
}

BreachOutcome ComputeBreachCase(const BreachCase& input, const BreachRunControl& control) {
    return SimulateBreachCase(input, control, IgnoreBreachStep, IgnoreBreachEnd);
}

std::string NoResultReason(BreachStatus status) {
    switch (status) {
        case BreachStatus::Computed:
            return "";
        case BreachStatus::StepLimit:
            return "keine Loesung nach " + std::to_string(kMaxBreachSteps) + " Zeitschritten";
        case BreachStatus::NonFinite:
            return "die Simulation wurde numerisch ungueltig";
        case BreachStatus::InvalidInputs:
            // Leaves the switch for the general text below, which also serves a value outside the
            // enum.
            break;
    }
    return "ungueltige Werte";
}
