/*
 * Reads a substrate from the console and computes the effective permittivity that a strip of
 * relative width u sees on it.
 */
#include "lines/microstrip.hpp"

#include "lines/screen.hpp"

namespace lines {

std::optional<Substrate> enter_substrate(Console& con, std::span<const std::string_view> box,
                                         std::span<const std::string_view> sketch) {
    for (;;) {
        open_screen(con, box, sketch);
        const Real Er = con.ask(" относительную диэлектрическую проницаемость (<16) Er=");
        if (Er == 0) return std::nullopt;
        if (Er > 16 || Er < 0) continue;
        const Real h = con.ask(" толщину подложки,(мм) h=");
        // Goes back to the top of the loop, so Er is asked again too.
        if (h <= 0) continue;
        return Substrate{Er, h};
    }
}

Real effective_permittivity(Real Er, Real u) {
    // At u = 1 the extra term below is zero and both forms meet: Er = 9 gives 5 + 4 / sqrt(13),
    // about 6.11.
    if (u >= 1) return (1 + Er) / 2 + ((Er - 1) / 2) / sqrt(12 / u + 1);
    const Real F = 1 / sqrt(12 / u + 1) + 0.04 * sq(1 - u);
    return (1 + Er) / 2 + F * (Er - 1) / 2;
}

}  // namespace lines
