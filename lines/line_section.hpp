// What the coaxial cable and the two-wire line have in common: the cross-section before the entries,
// the per-kilometre parameters, the lossless test and the lines that show the results, and the span
// dimension under the cross-section.
#pragma once

#include <functional>
#include <span>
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

// The reactances at the angular frequency w, once Lo and Co are known.
void add_reactances(Primary& p, Real w);

// Each screen spaces these three labels its own way.
struct SecondaryLabels {
    std::string_view Zv, Lambda, Vf;
};

// In light green the primary parameters and, for a lossless line (Ro << wLo and Go << wCo), the
// secondary ones; the wave impedance Zv is asked for only then, since it may stop the program. The
// colours are 7 on 0 afterwards.
void print_results(Console& con, const Primary& p, Real w, const std::function<Real()>& Zv,
                   const SecondaryLabels& labels);

// The cross-section that draw makes, until a key; then the header box white on blue on the cleared
// text screen, and the colours 7 on 0.
void show_section(Console& con, void (*draw)(Console&, Plot&), std::span<const std::string_view> header);

// The dimension line of the span -R..R below the section, with its two extension lines up to y = 0.
void draw_span(Plot& plot, Real R);

}  // namespace lines
