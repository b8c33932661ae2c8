/*
 * Reads one sine term from the user, its amplitude and then its phase, with the prompts chosen by
 * the harmonic's number.
 */
#include "circuits/harmonics.hpp"

namespace circuits {

Harmonic ask_harmonic(Console& con, int k) {
    struct Prompts {
        std::string_view amplitude, phase;
    };
    static constexpr Prompts prompts[] = {
        {"Введите амплитуду первой гармоники, (В) U1=", "Введите фазу первой гармоники, (град.)  F1="},
        {"Введите амплитуду второй гармоники, (В)  U2=", "Введите фазу второй гармоники, (град.)   F2="},
        {"Введите амплитуду третьей гармоники, (В)  U3=", "Введите фазу третьей гармоники, (град.)   F3="},
    };
    // k must be 1 to 3, as it indexes the table directly; k = 1 takes entry 0.
    const Prompts& p = prompts[k - 1];
    Harmonic h{con.ask(p.amplitude), 0};
    if (h.amplitude != 0) h.phase = con.ask(p.phase);
    return h;
}

}  // namespace circuits
