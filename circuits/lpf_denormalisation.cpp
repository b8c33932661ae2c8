// Real inductances and capacitances of a low-pass prototype normalised to 1 rad/s and 1 ohm.
#include "circuits/calculators.hpp"
#include "shell/header_box.hpp"

namespace circuits {

void lpf_denormalisation(Console& con) {
    static constexpr std::string_view header[] = {
        "┌─────────────────────────────────────────────────────┐",
        "│         Денормирование элементов ФНЧ                │",
        "└─────────────────────────────────────────────────────┘",
    };
    for (;;) {
        show_header(con, header, {.bg = 2});
        Real f2 = con.ask(" Введите граничную частоту полосы пропускания (кГц) f2=");
        if (f2 <= 0) return;
        f2 = f2 * 1000;
        const Real r = con.ask(" Введите сопротивление нагрузки (Ом) Rн=");
        if (r <= 0) continue;

        // Each list ends at the first value that is not positive, that is at an entry <= 0.
        for (;;) {
            con.color(7);
            const Real l_norm = con.ask(" Введите Lнор=");
            const Real l = (r * l_norm) / ((PI * 2) * f2);
            if (!(l > 0)) break;
            con.color(10);
            con.print(" L=", l, " Гн");
        }
        con.print();
        for (;;) {
            con.color(7);
            const Real c_norm = con.ask(" Введите Cнор=");
            const Real c = c_norm / (((PI * 2) * f2) * r);
            if (!(c > 0)) break;
            con.color(10);
            con.print(" C=", c, " Ф");
        }
        if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
    }
}

}  // namespace circuits
