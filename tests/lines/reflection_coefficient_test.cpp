// Reflection coefficient: the four characteristic loads, a complex wave impedance, and the exits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

using Dialogue = calculator_test::Dialogue<lines::reflection_coefficient>;

// Box 1-7, schematic 8-13, "Введите:" 14, entries from 15.
TEST(ReflectionCoefficient, CharacteristicLoads) {
    // The number of answers varies, as an open circuit has no Xн, and so does the number of rows.
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // Re(Zв), Im(Zв), Rн, [Xн]
        std::vector<std::string> rows;     // from the empty line after the entries
    };
    // With 50 and 100 ohms p = 50/150 = 1/3, so КБВ = (1 - 1/3)/(1 + 1/3) = 0.5 and КСВ is its
    // inverse, 2; the digits are those of double arithmetic. Open and short circuits have |p| = 1
    // and КБВ = 0, which has no inverse, so their rows end without КСВ. In the complex case |p| =
    // sqrt(0.04 + 0.16) = 0.4472.
    const Case cases[] = {
        {"twice the wave impedance",
         {"50", "0", "100", "0"},
         {"", "  Коэффициент отражения p=" " .3333333333333333 +J* 0", "  Модуль │p│*100% = " "  33.33%",
          "  Коэффициент бегущей волны КБВ=" " .5000000000000001", "  Коэффициент стоячей волны КСВ=" " 2"}},
        {"open circuit",
         {"50", "0", "-1"},
         {"", "Режим холостого хода.", "  Коэффициент отражения p=" " 1 +J* 0", "  Модуль │p│*100% = " " 100.00%", "  Коэффициент бегущей волны КБВ=" " 0"}},
        {"short circuit",
         {"50", "0", "0", "0"},
         {"", "Режим короткого замыкания.", "  Коэффициент отражения p=" "-1 +J* 0", "  Модуль │p│*100% = " " 100.00%", "  Коэффициент бегущей волны КБВ=" " 0"}},
        {"matched load",
         {"50", "0", "50", "0"},
         {"", "  Коэффициент отражения p=" " 0 +J* 0", "  Модуль │p│*100% = " "   0.00%", "  Коэффициент бегущей волны КБВ=" " 1", "  Коэффициент стоячей волны КСВ=" " 1"}},
        // (Zн − Zв)/(Zн + Zв) = (−20 − j30)/(80 − j10) = −0.2 − j0.4
        {"complex wave impedance",
         {"50", "10", "30", "-20"},
         {"", "  Коэффициент отражения p=" "-.2 +J*-.4", "  Модуль │p│*100% = " "  44.72%", "  Коэффициент бегущей волны КБВ=" " .3819660112501052",
          "  Коэффициент стоячей волны КСВ=" " 2.618033988749895"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialogue d(c.answers);
        EXPECT_EQ(d.r.end, End::InputEnded);
        // Each answer takes one row from row 15 on, so this is the blank row after the last entry:
        // 18 for the open circuit, 19 for the others.
        const int first = 15 + static_cast<int>(c.answers.size());
        // the rows between the last entry and the repeat prompt
        EXPECT_EQ(rows_until(d.s, first, " Повторить (Да-1, Нет-0)" "?"), c.rows);
        // Result texts can start with two spaces, so column 3 is the first that holds a letter in
        // each case. The next check uses column 2 because the repeat question starts with one
        // space.
        EXPECT_EQ(d.s.cell(first + 1, 3).fg, 10);
        EXPECT_EQ(d.s.cell(first + static_cast<int>(c.rows.size()), 2).fg, 7);
    }
}

// The prompt asks for -1, but -7 works as well: a negative Rн means an open circuit. Row 18, where
// Xн would be asked, is already the blank line before the results.
TEST(ReflectionCoefficient, OpenCircuitSkipsTheReactance) {
    Dialogue d({"50", "0", "-7"});
    EXPECT_EQ(d.s.row(17), "  резистивное сопротивление нагрузки, (Ом) Rн=" "? -7");
    EXPECT_EQ(d.s.row(18), "");
    EXPECT_EQ(d.s.row(19), "Режим холостого хода.");
}

// The empty answer list stops the run at the first question, with the box and the schematic drawn.
// Column 56 is still inside the schematic and column 57 outside it.
TEST(ReflectionCoefficient, ScreenTextsAndColours) {
    Dialogue d({});
    EXPECT_EQ(d.s.row(6), "│  (Для Zн=бесконечности (холостой ход) ввести Rн=-1)  │");
    EXPECT_EQ(d.s.cell(6, 56).bg, 4);
    EXPECT_TRUE(d.s.con.machine().row_text(10, false).starts_with("                      Zв,         p=? │ │ Zн=Rн+j*Xн    "));
    EXPECT_EQ(d.s.cell(8, 56).bg, 5);
    EXPECT_EQ(d.s.cell(13, 56).fg, 14);
    EXPECT_EQ(d.s.cell(13, 57).bg, 0);
    EXPECT_EQ(d.s.row(14), "Введите:");
    EXPECT_EQ(d.s.row(15), " действительную часть волнового сопротивления, (Ом) Re(Zв)=" "?");
}

// Re(Zв) must be above 0, otherwise the dialogue returns at once without asking again. At the
// repeat question .9 is not enough and returns, while 1 starts over from row 15.
TEST(ReflectionCoefficient, ExitsAndRepeat) {
    for (const char* re : {"0", "-50"}) {
        Dialogue d({re});
        EXPECT_EQ(d.r.end, End::Returned);
    }
    Dialogue back({"50", "0", "50", "0", ".9"});
    EXPECT_EQ(back.r.end, End::Returned);
    Dialogue again({"50", "0", "50", "0", "1"});
    EXPECT_TRUE(restarted_at(again.s, again.r, 15, " действительную часть волнового сопротивления, (Ом) Re(Zв)=" "?"));
}

}  // namespace
