// Input impedance of a lossless line: the exact quarter- and half-wave cases, the three kinds of load,
// and the way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

using Dialogue = calculator_test::Dialogue<lines::input_impedance>;

// Rows of the first screen: box 1-5, schematic 6-12, entries from 13; results follow an empty line.
constexpr int kResultRow = 20;

constexpr const char* kRepeat = " Повторить (Да-1, Нет-0)" "?";
// Paired with the zero admittance below: where the impedance is infinite its reciprocal is printed
// as a plain 0, without a real or imaginary part.
constexpr const char* kInfinite = "Входное сопротивление Z1=бесконечности" " Ом";
constexpr const char* kZeroAdmittance = "Входная проводимость  G1=0" " Cм";

// One run and its result lines. A number is printed with a blank in place of a plus sign and a
// blank after it, which is why the expected texts have double blanks and why a minus follows J*
// directly.
struct Case {
    const char* what;
    // The list has four answers for an open end and five otherwise, because a negative Rн
    // suppresses the question for Xн.
    std::vector<std::string> answers;  // lambda, Zв, Rн, [Xн], L
    std::string impedance;
    // It is left out where the impedance is 0, as its reciprocal does not exist.
    std::string admittance;  // empty: no admittance line
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<Case>& cases() {
    // The general cases follow Z1 = Zв·(Zн·c + j·Zв·s)/(Zв·c + j·Zн·s), with c and s the cosine
    // and sine of 2π·L/lambda. An eighth wave with Zн = 100 and Zв = 50 gives 50·(100 + j50)/(50 +
    // j100) = 40 - j30, and the admittance is (40 + j30)/2500. At a quarter wave it becomes
    // Zв²/Zн: 2500/(100 + j50) = 20 - j10. Last digits such as 30.00000000000001 pin the double
    // arithmetic, so reordering the formula can break them.
    static const std::vector<Case> c = {
        {"short, L = 0", {"1", "50", "0", "0", "0"}, "Входное сопротивление Z1=J*" " 0 " " Ом", ""},
        {"short, quarter wave", {"1", "50", "0", "0", ".25"}, kInfinite, kZeroAdmittance},
        {"short, three quarters", {"1", "50", "0", "0", ".75"}, kInfinite, kZeroAdmittance},
        {"open, L = 0", {"1", "50", "-1", "0"}, kInfinite, kZeroAdmittance},
        {"open, half wave", {"1", "50", "-1", ".5"}, kInfinite, kZeroAdmittance},
        {"open, one wave", {"1", "50", "-1", "1"}, kInfinite, kZeroAdmittance},
        {"open, quarter wave: negative zero shows as 0", {"1", "50", "-1", ".25"},
         "Входное сопротивление Z1=J*" " 0 " " Ом", ""},
        {"open, any negative Rн", {"1", "50", "-5", ".125"}, "Входное сопротивление Z1=J*" "-50.00000000000001 " " Ом",
         "Входная проводимость  G1=J*" " 2E-002 " " Cм"},
        {"general, half wave repeats the load", {"1", "50", "100", "50", ".5"},
         "Входное сопротивление Z1=" " 100 +J* 50 " " Ом", "Входная проводимость  G1=" " 8E-003 +J*-4E-003 " " Cм"},
        {"general, one wave repeats the load", {"2", "50", "100", "-50", "2"},
         "Входное сопротивление Z1=" " 100 +J*-50 " " Ом", "Входная проводимость  G1=" " 8E-003 +J* 4E-003 " " Cм"},
        {"general, eighth wave", {"1", "50", "100", "0", ".125"},
         "Входное сопротивление Z1=" " 40 +J*-30.00000000000001 " " Ом", "Входная проводимость  G1=" " 1.6E-002 +J* 1.2E-002 " " Cм"},
        {"short, eighth wave", {"1", "50", "0", "0", ".125"}, "Входное сопротивление Z1=J*" " 49.99999999999999 " " Ом",
         "Входная проводимость  G1=J*" "-2.000000000000001E-002 " " Cм"},
        {"open, eighth wave", {"1", "50", "-1", ".125"}, "Входное сопротивление Z1=J*" "-50.00000000000001 " " Ом",
         "Входная проводимость  G1=J*" " 2E-002 " " Cм"},
        {"quarter-wave inversion, resistive", {"1", "50", "100", "0", ".25"},
         "Входное сопротивление Z1=" " 25 +J* 0 " " Ом", "Входная проводимость  G1=" " 4E-002 +J* 0 " " Cм"},
        {"quarter-wave inversion, complex", {"1", "50", "100", "50", ".25"},
         "Входное сопротивление Z1=" " 20 +J*-10 " " Ом", "Входная проводимость  G1=" " 4E-002 +J* 2E-002 " " Cм"},
        {"quarter-wave inversion, reactive", {"1", "50", "0", "50", ".25"},
         "Входное сопротивление Z1=" " 0 +J*-50 " " Ом", "Входная проводимость  G1=" " 0 +J* 2E-002 " " Cм"},
        {"1.5 wavelengths is not recognised", {"1", "50", "-1", "1.5"},
         "Входное сопротивление Z1=J*" " 1.360936612766281E+017 " " Ом", "Входная проводимость  G1=J*" "-7.347880794884118E-018 " " Cм"},
        {"2 wavelengths is not recognised", {"1", "50", "-1", "2"},
         "Входное сопротивление Z1=J*" " 1.020702459574711E+017 " " Ом", "Входная проводимость  G1=J*" "-9.797174393178826E-018 " " Cм"},
        {"negative length", {"1", "50", "0", "0", "-.125"}, "Входное сопротивление Z1=J*" "-49.99999999999999 " " Ом",
         "Входная проводимость  G1=J*" " 2.000000000000001E-002 " " Cм"},
        // s·Xн/c comes out exactly equal to Zв: the reactive load resonates with the line
        {"general load with a zero denominator", {"1", "49.999999999999986", "0", "50", ".125"}, kInfinite,
         kZeroAdmittance},
    };
    return c;
}

// The rows are counted from the result, which stands at the same place for all loads; what comes
// below it depends on whether there is an admittance line.
TEST(InputImpedance, ResultLinesForEachLoadAndLength) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        Dialogue run(c.answers);
        EXPECT_EQ(run.r.end, End::InputEnded);
        EXPECT_EQ(run.s.row(kResultRow - 1), "");
        EXPECT_EQ(run.s.row(kResultRow), c.impedance);
        if (c.admittance.empty()) {
            // Without an admittance the empty row moves up by one and the question with it.
            EXPECT_EQ(run.s.row(kResultRow + 1), "");
            EXPECT_EQ(run.s.row(kResultRow + 2), kRepeat);
        } else {
            EXPECT_EQ(run.s.row(kResultRow + 1), c.admittance);
            EXPECT_EQ(run.s.row(kResultRow + 2), "");
            EXPECT_EQ(run.s.row(kResultRow + 3), kRepeat);
        }
        EXPECT_EQ(run.s.cell(kResultRow, 1).fg, 10);
        EXPECT_EQ(run.s.cell(kResultRow + 3, 2).fg, 7);
    }
}

// The six answers of the first round include the yes, and the remaining four serve the second:
// after -1 the next answer must be taken as the length.
TEST(InputImpedance, OpenCircuitIsAnnouncedAndSkipsTheReactance) {
    // A general load with a reactance first, then the open circuit in the repeated run.
    Dialogue run({"1", "50", "100", "50", ".125", "1", "1", "50", "-1", ".125"});
    // One page has been finished, that of the first round; the second is still on the screen and
    // is what the rows below read.
    EXPECT_EQ(run.s.script.pages.size(), 1u);
    EXPECT_EQ(run.s.row(16), "  резистивное сопротивление нагрузки, (Ом) Rн=" "? -1");
    // The notice takes the row on which the reactance would have been asked, so the length and the
    // result keep their rows.
    EXPECT_EQ(run.s.row(17), "(холостой ход)");
    EXPECT_EQ(run.s.row(18), " длину линии, (м) L=" "? .125");
    // An open end gives -j·Zв·cot(45°), about -j50. The reactance of 50 entered in the first round
    // has left no trace in it.
    EXPECT_EQ(run.s.row(kResultRow), "Входное сопротивление Z1=J*" "-50.00000000000001 " " Ом");
}

TEST(InputImpedance, ScreenTextsAndColours) {
    Dialogue run({});
    EXPECT_EQ(run.s.row(2), "│ Расчет входного сопротивления длинной линии без потерь │");
    EXPECT_EQ(run.s.row(4), "│  (Для Zн=бесконечности (холостой ход) ввести Rн=-1)    │");
    // The expected text ends in blanks, so the row is read in a form that keeps them, unlike the
    // trimmed rows above.
    EXPECT_TRUE(run.s.con.machine().row_text(10, false).starts_with("   Вход    Z1=?,      Zв, lambda      │ │ Zн=Rн+j*Xн      "));
    EXPECT_EQ(run.s.row(13), "Введите:");
    EXPECT_EQ(run.s.row(14), " длину волны, (м) lambda=" "?");
    EXPECT_EQ(run.s.cell(1, 1).fg, 15);
    EXPECT_EQ(run.s.cell(1, 1).bg, 4);
    // the schematic's trailing blanks are drawn in its background, up to its 58th column
    EXPECT_EQ(run.s.cell(6, 58).fg, 14);
    EXPECT_EQ(run.s.cell(6, 58).bg, 5);
    EXPECT_EQ(run.s.cell(12, 58).bg, 5);
    // One column further right the background is the screen's own again.
    EXPECT_EQ(run.s.cell(12, 59).bg, 0);
    EXPECT_EQ(run.s.cell(13, 1).fg, 7);
    EXPECT_EQ(run.s.cell(13, 1).bg, 0);
}

// Zero and negative values both leave for lambda and Zв, whereas for Rн a negative value is a
// valid entry that means an open end.
TEST(InputImpedance, NonPositiveWavelengthOrImpedanceReturnsAtOnce) {
    struct Exit {
        std::vector<std::string> answers;
        int last_row;  // the last entry on the screen
    };
    const Exit exits[] = {{{"0"}, 14}, {{"-1"}, 14}, {{"1", "0"}, 15}, {{"1", "-50"}, 15}};
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.answers.back());
        Dialogue run(e.answers);
        EXPECT_EQ(run.r.end, End::Returned);
        // The rejected entry is still on the screen and the row below is empty, so neither a
        // further prompt nor a message came after it.
        EXPECT_NE(run.s.row(e.last_row), "");
        EXPECT_EQ(run.s.row(e.last_row + 1), "");
    }
}

// A short circuit of zero length serves as the quickest complete round. The sixth answer goes to
// the repeat question: 2 starts again with the wavelength, .5 leads out.
TEST(InputImpedance, RepeatNeedsAtLeastOne) {
    Dialogue again({"1", "50", "0", "0", "0", "2"});
    EXPECT_TRUE(restarted_at(again.s, again.r, 14, " длину волны, (м) lambda=" "?"));

    Dialogue back({"1", "50", "0", "0", "0", ".5"});
    EXPECT_TRUE(returned_to_menu(back.s, back.r));
}

}  // namespace
