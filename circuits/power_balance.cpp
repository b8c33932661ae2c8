// Power balance of a solved circuit: the power of the sources beside the power of the loads, for a
// direct-current circuit (watts) or a sinusoidal one (complex volt-amperes). The student compares them.
#include "circuits/calculators.hpp"
#include "shell/header_box.hpp"

namespace circuits {

namespace {

// Both variants ask for their source counts with these two prompts.
constexpr std::string_view kEmfCount = "Введите количество источников ЭДС, n=";
constexpr std::string_view kCurrentSourceCount = "Введите количество источников тока, m=";

// A complex entry of the sinusoidal variant: an optional heading, then the real and the imaginary part,
// each prompt under a marker line that puts the dot (complex) or asterisk (conjugate) over its letter.
struct MarkedPrompt {
    // The spaces in the marker place its sign by column, so rewording a prompt means shifting its
    // marker too. The prompt stops after an open bracket: "Re(E(" with index 1 appears as
    // Re(E(1))=.
    std::string_view marker, prompt;  // the prompt is followed by the index and "))="
};
struct ComplexEntry {
    // The heading decides whether this pair is printed; a marker given without a heading would not
    // appear.
    std::string_view marker, heading;  // no heading: both empty
    MarkedPrompt re, im;
};

// No heading is needed here, since both prompts name the EMF in full.
constexpr ComplexEntry kEmf{
    "", "",
    {"                                           .", "  Введите действительную часть ЭДС (B), Re(E("},
    {"                                   .", "  Введите мнимую часть ЭДС (B), Im(E("}};
// The current is asked for already conjugated. The products in the sinusoidal variant therefore
// use its imaginary part as typed, without a change of sign.
constexpr ComplexEntry kEmfCurrent{
    "                                             *", "Введите соответствующий комп. сопр. ток (A), I:",
    {"                               *", "    - действительную часть, Re(I("},
    {"                               *", "            - мнимую часть, Im(I("}};
constexpr ComplexEntry kSourceCurrent{
    "                                             *", "Введите соответствующий комп. сопр. ток (A), J:",
    {"                                   *", "    - действительную часть (А), Re(J("},
    {"                                    *", "             - мнимую часть (A), Im(J("}};
// The voltage is entered as it is, marked with a dot; in the J*U product the conjugate is the
// source current.
constexpr ComplexEntry kSourceVoltage{
    "                                              .", "Введите соответствующее комп. напряжение (В), U:",
    {"                               .", "    - действительную часть, Re(U("},
    {"                               .", "            - мнимую часть, Im(U("}};

struct Complex {
    Real re, im;
};

// The marker goes out as a whole line and the prompt without a line end, so the sign stands above
// the letter and the answer follows the equals sign.
Real ask_marked(Console& con, const MarkedPrompt& p, int i) {
    con.print(p.marker);
    con.write(p.prompt, i, "))=");
    return con.ask("");
}

// The heading comes once for the pair, then the real part is asked before the imaginary part. The
// index i serves the prompts alone and does not affect the value.
Complex ask_complex(Console& con, const ComplexEntry& e, int i) {
    if (!e.heading.empty()) {
        con.print(e.marker);
        con.print(e.heading);
    }
    const Real re = ask_marked(con, e.re, i);
    const Real im = ask_marked(con, e.im, i);
    return {re, im};
}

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
    show_header(con, header, {.bg = 1});
    // All sums start at zero, so a count of 0 skips its loop and leaves that term out of the
    // balance.
    Real emf_sum = 0, current_sum = 0, p_loads = 0;

    const Real n = con.ask(kEmfCount);
    // The sign is tested on the count as typed, before its fraction is dropped: -0.5 goes back to
    // the menu, while 0.5 is accepted and asks for no sources.
    if (n < 0) return false;
    for (int i = 1; i <= whole(n); ++i) {
        con.write("Введите ЭДС (B), E(", i, ")=");
        const Real e = con.ask("");
        con.write("Введите соответствующий ток с учетом знака (A), I=");
        const Real current = con.ask("");
        // The product keeps its sign. An EMF of 10 V with a current of -2 A adds -20 W, so a
        // source that takes up power lowers the total.
        emf_sum = current * e + emf_sum;
    }

    con.print();
    const Real m = con.ask(kCurrentSourceCount);
    if (m < 0) return false;
    for (int i = 1; i <= whole(m); ++i) {
        con.write("Введите  (A), J(", i, ")=");
        const Real j = con.ask("");
        con.write("Введите соответствующее напряжение (B), U=");
        const Real u = con.ask("");
        // Here too the sign counts: the voltage must be entered with the polarity that belongs to
        // the source current.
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
        // The current enters twice, so its direction does not matter: 5 ohms with -2 A gives
        // (-2*5)*(-2) = 20 W. A load is negative only for a negative resistance.
        p_loads = (current * r) * current + p_loads;
    }

    // The entry dialogue is cleared before the two totals are shown. They are printed side by side
    // without a comparison, so rounding in the typed currents shows up as a small difference.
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
    show_header(con, header, {.bg = 1});
    // Real and imaginary parts are summed separately, for the EMFs, the current sources and the
    // loads.
    Real emf_re = 0, emf_im = 0, current_re = 0, current_im = 0, loads_re = 0, loads_im = 0;

    const Real n = con.ask(kEmfCount);
    if (n < 0) return false;
    for (int i = 1; i <= whole(n); ++i) {
        const Complex e = ask_complex(con, kEmf, i);
        const Complex c = ask_complex(con, kEmfCurrent, i);
        // Complex product of the EMF and the conjugate current. With E = 10+J*0 and the conjugate
        // current 3+J*4 this adds 30 to the real part and 40 to the imaginary part. Typing the
        // plain current instead would reverse the sign of that 40.
        emf_re = (c.re * e.re - c.im * e.im) + emf_re;
        emf_im = (c.im * e.re + c.re * e.im) + emf_im;
    }

    con.print();
    const Real m = con.ask(kCurrentSourceCount);
    if (m < 0) return false;
    for (int i = 1; i <= whole(m); ++i) {
        const Complex j = ask_complex(con, kSourceCurrent, i);
        const Complex u = ask_complex(con, kSourceVoltage, i);
        // The same product for a current source, with the conjugate taken on J rather than on a
        // branch current.
        current_re = (j.re * u.re - j.im * u.im) + current_re;
        current_im = (j.im * u.re + j.re * u.im) + current_im;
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
        // The load needs only the modulus of the current, because a current times its own
        // conjugate is the modulus squared and has no imaginary part. Z = 3-J*4 with 2 A adds 12
        // and -16, so a capacitive branch lowers the imaginary total.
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

// Asks for the kind of circuit, then runs passes of that variant until a count is negative or the
// repeat is declined.
void power_balance(Console& con) {
    static constexpr std::string_view header[] = {
        "┌──────────────────────────────────────────────────────┐",
        "│         Программа проверки баланса мощностей         │",
        "│                                                      │",
        "└──────────────────────────────────────────────────────┘",
    };
    show_header(con, header, {.bg = 1});
    // Asked once, ahead of the loop; changing the kind of circuit means leaving for the menu and
    // entering again.
    const bool dc = con.yes(" Цепь постоянного тока (Да-1, Нет-0)", Yes::NonZero);

    // A repeat keeps the kind of circuit chosen.
    for (;;) {
        // A negative count leaves at once, without results and without the repeat question.
        if (!(dc ? direct_current(con) : sinusoidal(con))) return;
        // A completed pass ends in the result colour 10, so colour 7 is put back before the
        // question.
        con.color(7);
        con.print();
        con.write(" Повторить (Да-1, Нет-0)");
        if (!con.yes("", Yes::AtLeastOne)) return;
    }
}

}  // namespace circuits
