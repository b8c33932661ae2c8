// Power balance of a solved circuit: the power of the sources beside the power of the loads, for a
// direct-current circuit (watts) or a sinusoidal one (complex volt-amperes). The student compares them.
#include "circuits/calculators.hpp"

namespace circuits {

namespace {

// One pass of a variant, up to its results. False: a negative count, back to the menu. A fractional
// count acts as its integer part.
bool direct_current(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│ Программа проверки баланса мощностей для исходной    │",
        "│                цепи постоянного тока.                │",
        "├──────────────────────────────────────────────────────┤",
        "│ Для любых замкнутых цепей сумма мощностей источников │",
        "│ электрической энергии Ри, равна сумме мощностей      │",
        "│ расходуемых в приемниках энергии Рп.                 │",
        "├──────────────────────────────────────────────────────┤",
        "│           n        m            k                    │",
        "│        Ри=Sum(E*I)+Sum(J*U), Pп=Sum(R*I^2)           │",
        "│           1        1            1                    │",
        "│                        Ри=Pп                         │",
        "└──────────────────────────────────────────────────────┘",
    };
    con.cls();
    Real emf_sum = 0, current_sum = 0, p_loads = 0;
    con.color(15, 1);
    for (auto line : header) con.print(line);
    con.color(7, 0);

    const Real n = con.ask("Введите количество источников ЭДС, n=");
    if (n < 0) return false;
    for (int i = 1; i <= whole(n); ++i) {
        con.write("Введите ЭДС (B), E(", i, ")=");
        const Real e = con.ask("");
        con.write("Введите соответствующий ток с учетом знака (A), I=");
        const Real current = con.ask("");
        emf_sum = current * e + emf_sum;
    }

    con.print();
    const Real m = con.ask("Введите количество источников тока, m=");
    if (m < 0) return false;
    for (int i = 1; i <= whole(m); ++i) {
        con.write("Введите  (A), J(", i, ")=");
        const Real j = con.ask("");
        con.write("Введите соответствующее напряжение (B), U=");
        const Real u = con.ask("");
        current_sum = u * j + current_sum;
    }

    con.print();
    const Real p_sources = current_sum + emf_sum;
    const Real k = con.ask("Введите количество резисторов, k=");
    if (k < 0) return false;
    for (int i = 1; i <= whole(k); ++i) {
        con.write("Введите (Ом), R(", i, ")=");
        const Real r = con.ask("");
        con.write("Введите соответствующий ток (A), I=");
        const Real current = con.ask("");
        p_loads = (current * r) * current + p_loads;
    }

    con.cls();
    con.color(10);
    con.print();
    con.print("  Мощность источников Ри=", p_sources, " Вт");
    con.print("  Мощность приемников Рп=", p_loads, " Вт");
    return true;
}

bool sinusoidal(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│   Программа проверки баланса комплексных мощностей   │",
        "│           для цепи синусоидального тока              │",
        "│   .    .       .                                     │",
        "│   E=Re(E)+J*Im(E) - комплексная ЭДС,                 │",
        "│   *    *       *                                     │",
        "│   I=Re(I)+J*Im(I) - комплексно сопряженный ток,      │",
        "│   *    *       *                                     │",
        "│   J=Re(J)+J*Im(J) - компл. сопр. ток источника тока, │",
        "│   .    .       .                                     │",
        "│   U=Re(U)+J*Im(U) - комплексное напряжение           │",
        "│                     на зажиммах источника тока,      │",
        "│   Z=Re(Z)+J*Im(Z) - комплексное сопротивление ветви, │",
        "│             .         .                              │",
        "│   I=SQR{[Re(I)]^2+[Im(I)]^2} - модуль тока,          │",
        "│                                                      │",
        "│           n   . *  m   * .      k                    │",
        "│        Sи=Sum(E*I)+Sum(J*U), Sп=Sum(Z*I^2)           │",
        "│           1        1            1                    │",
        "│                        Sи=Sп                         │",
        "└──────────────────────────────────────────────────────┘",
    };
    con.cls();
    Real emf_re = 0, emf_im = 0, current_re = 0, current_im = 0, loads_re = 0, loads_im = 0;
    con.color(15, 1);
    for (auto line : header) con.print(line);
    con.color(7, 0);

    // The marker lines put the dot (complex) or asterisk (conjugate) over the letter of the prompt below.
    const Real n = con.ask("Введите количество источников ЭДС, n=");
    if (n < 0) return false;
    for (int i = 1; i <= whole(n); ++i) {
        con.print("                                           .");
        con.write("  Введите действительную часть ЭДС (B), Re(E(", i, "))=");
        const Real e_re = con.ask("");
        con.print("                                   .");
        con.write("  Введите мнимую часть ЭДС (B), Im(E(", i, "))=");
        const Real e_im = con.ask("");
        con.print("                                             *");
        con.print("Введите соответствующий комп. сопр. ток (A), I:");
        con.print("                               *");
        con.write("    - действительную часть, Re(I(", i, "))=");
        const Real i_re = con.ask("");
        con.print("                               *");
        con.write("            - мнимую часть, Im(I(", i, "))=");
        const Real i_im = con.ask("");
        emf_re = (i_re * e_re - i_im * e_im) + emf_re;
        emf_im = (i_im * e_re + i_re * e_im) + emf_im;
    }

    con.print();
    const Real m = con.ask("Введите количество источников тока, m=");
    if (m < 0) return false;
    for (int i = 1; i <= whole(m); ++i) {
        con.print("                                             *");
        con.print("Введите соответствующий комп. сопр. ток (A), J:");
        con.print("                                   *");
        con.write("    - действительную часть (А), Re(J(", i, "))=");
        const Real j_re = con.ask("");
        con.print("                                    *");
        con.write("             - мнимую часть (A), Im(J(", i, "))=");
        const Real j_im = con.ask("");
        con.print("                                              .");
        con.print("Введите соответствующее комп. напряжение (В), U:");
        con.print("                               .");
        con.write("    - действительную часть, Re(U(", i, "))=");
        const Real u_re = con.ask("");
        con.print("                               .");
        con.write("            - мнимую часть, Im(U(", i, "))=");
        const Real u_im = con.ask("");
        current_re = (j_re * u_re - j_im * u_im) + current_re;
        current_im = (j_im * u_re + j_re * u_im) + current_im;
    }

    con.print();
    const Real sources_re = current_re + emf_re;
    const Real sources_im = current_im + emf_im;
    const Real k = con.ask("Введите количество комплексных сопротивлений, k=");
    if (k < 0) return false;
    for (int i = 1; i <= whole(k); ++i) {
        con.write("Введите (Ом), Re(Z(", i, ")=");
        const Real z_re = con.ask("");
        con.write("Введите (Ом), Im(Z(", i, ")=");
        const Real z_im = con.ask("");
        con.write("Введите соответствующий модуль тока (A), I=");
        const Real modulus = con.ask("");
        loads_re = (modulus * modulus) * z_re + loads_re;
        loads_im = (modulus * modulus) * z_im + loads_im;
    }

    con.cls();
    con.color(10);
    con.print();
    con.print("  Комплексная мощность");
    con.print("   источников Sи=", sources_re, "+J*", sources_im, " ВA");
    con.print("   приемников Sп=", loads_re, "+J*", loads_im, " ВA");
    return true;
}

}  // namespace

void power_balance(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│         Программа проверки баланса мощностей         │",
        "│                                                      │",
        "└──────────────────────────────────────────────────────┘",
    };
    con.cls();
    con.color(15, 1);
    for (auto line : header) con.print(line);
    con.color(7, 0);
    const bool dc = con.yes(" Цепь постоянного тока (Да-1, Нет-0)", Yes::NonZero);

    // A repeat keeps the kind of circuit chosen.
    for (;;) {
        if (!(dc ? direct_current(con) : sinusoidal(con))) return;
        con.color(7);
        con.print();
        con.write(" Повторить (Да-1, Нет-0)");
        if (!con.yes("", Yes::AtLeastOne)) return;
    }
}

}  // namespace circuits
