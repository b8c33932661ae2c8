// What the coaxial cable and the two-wire line have in common: the per-kilometre parameters, the
// lossless test, the lines that show the results, and the span dimension under the cross-section.
#pragma once

#include <string_view>

#include "shell/console.hpp"
#include "shell/plot.hpp"

namespace lines {

// Primary parameters per kilometre.
struct Primary {
    Real Ro;   // ohm/km
    Real Go;   // S/km
    Real Lo;   // H/km
    Real Co;   // F/km
    Real wLo;  // ohm/km
    Real wCo;  // S/km
};

// Secondary parameters of a lossless line.
struct Secondary {
    Real Zv;      // ohm
    Real alfa;    // Np/km
    Real beta;    // rad/km
    Real Lambda;  // km
    Real Vf;      // km/s
};

// Both losses are small beside the reactances: Ro << wLo and Go << wCo.
bool lossless(const Primary& p);

// The rest of the secondary parameters once the wave impedance Zv is known; w is the angular frequency.
Secondary secondary(const Primary& p, Real w, Real Zv);

void print_primary(Console& con, const Primary& p);

// Each screen spaces these three labels its own way.
struct SecondaryLabels {
    std::string_view Zv, Lambda, Vf;
};

// The lossless note, then the secondary parameters.
void print_secondary(Console& con, const Secondary& s, const SecondaryLabels& labels);

// The dimension line of the span -R..R below the section, with its two extension lines up to y = 0.
void draw_span(Plot& plot, Real R);

}  // namespace lines
