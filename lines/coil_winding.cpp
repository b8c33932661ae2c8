/*
 * Asks for the winding of a coil, diameter first, and redraws the screen to start over after an
 * unusable entry.
 */
#include "lines/coil_winding.hpp"

#include "lines/screen.hpp"

namespace lines {

std::optional<Winding> enter_winding(Console& con, std::span<const std::string_view> box,
                                     std::span<const std::string_view> sketch) {
    for (;;) {
        open_screen(con, box, sketch);
        const Real D = con.ask(" диаметр намотки, (см) D=");
        if (D == 0) return std::nullopt;
        if (D < 0) continue;
        const Real H = con.ask(" длинну намотки,  (см) H=");
        // Unlike D, a zero length is no way out; it restarts from the diameter.
        if (H <= 0) continue;
        return Winding{D, H};
    }
}

}  // namespace lines
