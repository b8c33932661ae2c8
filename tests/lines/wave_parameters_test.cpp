// Wave parameters of a line: lossy and lossless lines, the missing shunt admittance, and the exits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// Rows are read with their trailing blanks removed; some texts end in one.
std::vector<std::string> trimmed(std::vector<std::string> rows) {
    // The rows are taken by value, so trimming changes only this copy; the caller's list keeps its
    // blanks.
    for (auto& r : rows) r = rtrim(r);
    return rows;
}

using Dialogue = calculator_test::Dialogue<lines::wave_parameters>;

// The result screen, rows 1 up to the repeat prompt (exclusive).
std::vector<std::string> results(const Dialogue& d) { return rows_until(d.s, 1, " Повторить (Да-1, Нет-0)" "?"); }

// The answers go in as frequency, series resistance and inductance, then Go and Co. With 2*pi*f =
// 6.283185E6, 2.5E-7 gives the 1.5708 of Zo and 1E-10 the 6.2832E-4 of Yo. Their quotient is about
// 2500, and its root is the 50 ohms of Zв.
TEST(WaveParameters, LossyLine) {
    Dialogue d({"1E6", ".01", "2.5E-7", "1E-9", "1E-10"});
    // Five answers leave the repeat prompt without one, so the dialogue stops there with the
    // results still on the screen.
    EXPECT_EQ(d.r.end, End::InputEnded);
    const std::vector<std::string> expected = {
        "    Первичные параметры длинной линии:",
        "Zo=" " 1E-002 +J* 1.570796326794896 " " Ом/м",
        "Yo=" " 1E-009 +J* 6.283185307179586E-004 " " Cм/м",
        "",
        "   Волновые (вторичные) параметры длинной линии ",
        "",
        "     Волновое сопротивление:",
        "Zв=" " 50.00050659818724 " "*EXP(J*" "-.1823300722477441 " "град.)  Ом",
        "",
        "     Коэффициент распространения:",
        "V =" " 3.141624484096639E-002 " "*EXP(J*" " 89.81757873868699 " "град.)  1/м",
        "",
        "Коэффициент ослабления A =" " 1.000244935297413E-004 " " Нп/м ",
        "                       A =" " 8.688017080952473E-004 " " Дб/м ",
        "Коэффициент фазы       B =" " 3.141608560925822E-002 " " рад/м",
        "",
        "Фазовая скорость       Uф=" " 199998987.3126636 " " м/c",
        "Длина волны        lambda=" " 199.9989873126636 " " м",
        "",
    };
    // The whole screen is compared at once, so a missing, extra or moved row fails as surely as a
    // wrong digit.
    EXPECT_EQ(results(d), trimmed(expected));
    // The results fill rows 1 to 19 in colour 10; the repeat prompt on row 20 is back in colour 7.
    EXPECT_EQ(d.s.cell(1, 5).fg, 10);
    EXPECT_EQ(d.s.cell(20, 2).fg, 7);
}

TEST(WaveParameters, LosslessLineHasExactlyZeroAttenuation) {
    // Without resistance and conductance both Zo and Yo are purely imaginary. Their angles of 90
    // degrees cancel in the quotient and average to 90 in the product's root, so the attenuation
    // must come out as 0, not as a tiny rounding remainder.
    Dialogue d({"1E6", "0", "2.5E-7", "0", "1E-10"});
    const std::vector<std::string> rows = results(d);
    // An assertion, since the indexes below would run past a shorter list. They count from 0:
    // rows[7] is screen row 8.
    ASSERT_EQ(rows.size(), 19u);
    // The last digit is rounding, kept as the program prints it; the exact root of 2500 is 50.
    EXPECT_EQ(rows[7], "Zв=" " 49.99999999999999 " "*EXP(J*" " 0 " "град.)  Ом");
    EXPECT_EQ(rows[10], "V =" " 3.141592653589793E-002 " "*EXP(J*" " 90 " "град.)  1/м");
    EXPECT_EQ(rows[12], rtrim("Коэффициент ослабления A =" " 0 " " Нп/м "));
    EXPECT_EQ(rows[13], rtrim("                       A =" " 0 " " Дб/м "));
    EXPECT_EQ(rows[16], "Фазовая скорость       Uф=" " 200000000 " " м/c");
    EXPECT_EQ(rows[17], "Длина волны        lambda=" " 200 " " м");
}

TEST(WaveParameters, NoShuntAdmittanceShowsOnlyThePrimaryLines) {
    // Go and Co of 0 make Yo zero, and Zo/Yo cannot be formed. The repeat prompt then follows the
    // primary parameters and one empty row.
    Dialogue d({"1E6", ".01", "2.5E-7", "0", "0"});
    const std::vector<std::string> expected = {
        "    Первичные параметры длинной линии:",
        "Zo=" " 1E-002 +J* 1.570796326794896 " " Ом/м",
        "Yo=" " 0 +J* 0 " " Cм/м",
        "",
    };
    EXPECT_EQ(results(d), trimmed(expected));
}

TEST(WaveParameters, ZeroPhaseConstantLeavesOutVelocityAndWavelength) {
    // Zero resistance and inductance make Zo, and with it the propagation constant, 0. Velocity
    // and wavelength are quotients by B, so their two rows drop out: 17 rows instead of 19, with
    // the empty rows around them now adjacent.
    Dialogue d({"1E6", "0", "0", "0", "1E-10"});
    const std::vector<std::string> rows = results(d);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[7], "Zв=" " 0 " "*EXP(J*" " 0 " "град.)  Ом");
    EXPECT_EQ(rows[14], "Коэффициент фазы       B =" " 0 " " рад/м");
    EXPECT_EQ(rows[15], "");
    EXPECT_EQ(rows[16], "");
}

TEST(WaveParameters, EntryScreen) {
    // One answer short of a full entry, so the screen is caught while it waits for Co.
    Dialogue d({"1E6", ".01", "2.5E-7", "1E-9"});
    EXPECT_EQ(d.s.row(4), "│        Zв=SQR(Zo/Yo) - волновое сопротивление        │");
    EXPECT_EQ(d.s.cell(4, 1).bg, 4);
    EXPECT_EQ(d.s.row(9), "");
    EXPECT_EQ(d.s.cell(9, 1).bg, 0);
    // The row is read untrimmed here because the schematic's trailing blanks are part of its
    // coloured box, 56 columns wide.
    EXPECT_TRUE(d.s.con.machine().row_text(12, false).starts_with("       o────┤       ├───OOOO────┬───────┬──────o        "));
    EXPECT_EQ(d.s.cell(12, 56).bg, 5);
    EXPECT_EQ(d.s.cell(18, 1).bg, 5);  // the schematic's last line is all blanks
    EXPECT_EQ(d.s.cell(18, 56).fg, 14);
    EXPECT_EQ(d.s.cell(18, 57).bg, 0);
    EXPECT_EQ(d.s.row(19), " Введите частоту f, (Гц) =" "? 1E6");
    EXPECT_EQ(d.s.row(20), " Введите первичные парметры:");
    EXPECT_EQ(d.s.row(23), "(Cм/м),  Go=" "? 1E-9");
    EXPECT_EQ(d.s.row(24), "(Ф/м),   Co=" "?");
}

TEST(WaveParameters, OutOfRangeEntriesReturnAtOnce) {
    // The last answer of each list is the one that ends the dialogue. A frequency of 0 is refused,
    // while 0 passes for the four line constants, where only negative values leave. The last list
    // gets through to the repeat prompt and declines.
    const std::vector<std::string> exits[] = {
        {"0"}, {"-1"}, {"1E6", "-1"}, {"1E6", "0", "-1"}, {"1E6", "0", "0", "-1"}, {"1E6", "0", "0", "0", "-1"},
        {"1E6", "0", "0", "0", "1E-10", "0"}};
    for (const auto& answers : exits) {
        SCOPED_TRACE(answers.size());
        Dialogue d(answers);
        EXPECT_EQ(d.r.end, End::Returned);
    }
    // Answering 1 instead starts over: the frequency prompt is back on row 19, empty and waiting.
    Dialogue again({"1E6", "0", "0", "0", "1E-10", "1"});
    EXPECT_EQ(again.r.end, End::InputEnded);
    EXPECT_EQ(again.s.row(19), " Введите частоту f, (Гц) =" "?");
}

}  // namespace
