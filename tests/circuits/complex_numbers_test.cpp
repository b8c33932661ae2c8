// Complex numbers: the operation list, the four operations, both conversions, the follow-up list and
// the stored operand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/format.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// The operation list starts on "Выход" (entry 0); Down k times reaches entry k.
void pick(Session& s, int downs) { s.script.key(keys::Down, downs).key(keys::Enter); }

// The whole script must be queued before this call. When the keys and answers run out the run ends
// with End::InputEnded and the screen keeps its last state, which is what the checks then read.
Session::Result run(Session& s) { return s.run(circuits::complex_numbers); }

// The row of the operation list that is highlighted: entries on rows 6-12 of the box.
int lit_operation_row(const Session& s) {
    // Found stays -1 when no row is lit and turns to -2 at the second lit row, where it stays, so
    // a double highlight can't pass for a valid row.
    int found = -1;
    // The scan takes in the borders and the title as well, so a highlight that strays out of
    // entries 6-12 is noticed too.
    for (int r = 1; r <= 13; ++r)
        if (s.cell(r, 2).bg == 11) found = found == -1 ? r : -2;
    return found;
}

}  // namespace

// Enter on the untouched list leaves the program, because the highlight starts on the exit entry.
// The box is still on the screen after the return, so its text and colours can be read then.
TEST(ComplexNumbers, OperationScreenAndExit) {
    Session s;
    // Esc and a letter must neither leave the list nor move the highlight; otherwise Enter would
    // start an operation instead of returning.
    s.script.key(keys::Esc).key(Key::chr('q')).key(keys::Enter);
    EXPECT_EQ(run(s).end, End::Returned);
    EXPECT_EQ(s.row(1), "┌─────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(2), "│          Действия над комплексными числами          │");
    EXPECT_EQ(s.row(4), "│        Z1=X1+J*Y1 и Z2=X2+J*Y2  где J=SQR(-1)       │");
    EXPECT_EQ(s.row(6), "│     Сложение  Z1+Z2                                 │");
    EXPECT_EQ(s.row(11), "│     R*EXP(FI) ==> A+J*B                             │");
    EXPECT_EQ(s.row(12), "│     Выход                                           │");
    EXPECT_EQ(s.row(13), "└─────────────────────────────────────────────────────┘");
    EXPECT_EQ(lit_operation_row(s), 12);
    EXPECT_EQ(s.cell(1, 1).fg, 15);
    EXPECT_EQ(s.cell(1, 1).bg, 5);
    // These are the current drawing colours, not those of a cell: the program must put back 7 on 0
    // on its way out, although the box stays drawn in 15 on 5.
    EXPECT_EQ(s.con.machine().fg, 7);
    EXPECT_EQ(s.con.machine().bg, 0);
}

// None of the cases presses Enter, so each run stops inside the list with the highlight where the
// keys took it. From the exit on row 12, Down wraps to row 6 and Up goes to row 11. In the last
// case two Downs give rows 6 and 7, and Esc and a letter leave it at 7.
TEST(ComplexNumbers, OperationListWraps) {
    struct Case { std::vector<Key> keys; int row; };
    const Case cases[] = {
        {{keys::Down}, 6},
        {{keys::Up}, 11},
        {{keys::Up, keys::Down}, 12},
        {{keys::Home}, 6},
        {{keys::Down, keys::End}, 12},
        {{keys::Down, keys::Down, keys::Esc, Key::chr('z')}, 7},
    };
    for (const Case& k : cases) {
        Session s;
        for (Key key : k.keys) s.script.key(key);
        run(s);
        EXPECT_EQ(lit_operation_row(s), k.row) << k.keys.size() << " keys";
    }
}

// With Z1 = 1+2j and Z2 = 3-4j the quotient is (1+2j)(3+4j)/25 = (-5+10j)/25, hence -.2 and .4. A
// number is printed with a blank or a minus in front, without a zero before the point and with a
// blank after it; the blank at the end of the row is trimmed.
TEST(ComplexNumbers, Arithmetic) {
    // The entry is the number of Downs from the exit, so 1 is the sum and 4 the quotient.
    struct Case { int entry; const char* line; };
    const Case cases[] = {
        {1, "Z1+Z2= 4 +J*-2"},
        {2, "Z1-Z2=-2 +J* 6"},
        {3, "Z1*Z2= 11 +J* 2"},
        {4, "Z1/Z2=-.2 +J* .4"},
    };
    for (const Case& k : cases) {
        Session s;
        pick(s, k.entry);
        // The order of the prompts is X1, Y1, X2, Y2. After the fourth answer the result is
        // printed and the follow-up list waits for a key that never comes, hence InputEnded.
        s.script.answers({"1", "2", "3", "-4"});
        EXPECT_EQ(run(s).end, End::InputEnded);
        EXPECT_EQ(s.row(1), "Введите комплексное число Z1=X1+J*Y1");
        EXPECT_EQ(s.row(3), " Введите действительную часть X1=? 1");
        EXPECT_EQ(s.row(4), " Введите мнимую часть Y1=? 2");
        EXPECT_EQ(s.row(6), "Введите комплексное число Z2=X2+J*Y2");
        EXPECT_EQ(s.row(9), " Введите мнимую часть Y2=? -4");
        EXPECT_EQ(s.row(11), k.line);
        EXPECT_EQ(s.cell(11, 1).fg, 10);
        // the follow-up list on rows 13-16, "Закончить" highlighted
        EXPECT_EQ(s.row(13), "  Запомнить результат в Z1");
        EXPECT_EQ(s.row(14), "  Запомнить результат в Z2");
        EXPECT_EQ(s.row(15), "  Повторить");
        EXPECT_EQ(s.row(16), "  Закончить");
        // Column 30 lies to the right of the text, so this also shows that the highlight is a bar
        // wider than the words.
        EXPECT_EQ(s.cell(16, 30).bg, 11);
        EXPECT_EQ(s.cell(13, 30).bg, 5);
    }
}

// Z2 = 0+0j makes the denominator X2*X2+Y2*Y2 a real zero. The stop is reported as End::Fault with
// its number in the code field, unlike a script that has merely run out.
TEST(ComplexNumbers, DivisionByZeroStopsWith11) {
    Session s;
    pick(s, 4);
    s.script.answers({"1", "1", "0", "0"});
    const auto r = run(s);
    EXPECT_EQ(r.end, End::Fault);
    EXPECT_EQ(r.code, 11);
}

// Operands whose squares leave the doubles: the quotient the formula stands for (references from
// mpmath at 40 digits), and a true overflow of the result still stops with 6.
TEST(ComplexNumbers, DivisionBeyondTheRangeOfTheSquares) {
    // The field z holds X1, Y1, X2, Y2 as typed. In the first case 3E-200 squared is 9E-400, which
    // becomes 0 in a double, so the plain formula would divide by zero; in the second 9E400
    // overflows. Scaled down, both are (1+1j)/(3+4j) = (7-1j)/25.
    struct Case { std::vector<std::string> z; const char* line; };
    const Case cases[] = {
        {{"1E-200", "1E-200", "3E-200", "4E-200"}, "Z1/Z2= .28 +J*-4E-002"},   // 0.28 - 0.04j
        {{"1E200", "1E200", "3E200", "4E200"}, "Z1/Z2= .28 +J*-4E-002"},       // 0.28 - 0.04j
        {{"1", "0", "1E-300", "1E-300"}, "Z1/Z2= 5E+299 +J*-5E+299"},          // 5e299 - 5e299j
        {{"2E-300", "0", "1E-300", "0"}, "Z1/Z2= 2 +J* 0"},                    // 2
    };
    for (const Case& k : cases) {
        Session s;
        pick(s, 4);
        answer_all(s, k.z);
        EXPECT_EQ(run(s).end, End::InputEnded) << k.line;
        EXPECT_EQ(s.row(11), k.line);
    }
    // The quotient here is 1E600, far beyond the largest double of about 1.8E308. The code must be
    // 6 and not 11: the divisor is not zero, even though its square underflows to zero.
    Session s;
    pick(s, 4);
    s.script.answers({"1E300", "0", "1E-300", "0"});
    const auto r = run(s);
    EXPECT_EQ(r.end, End::Fault);
    EXPECT_EQ(r.code, 6);
}

// Operands whose parts' products leave the doubles while the product does not (|Z1||Z2| just below
// the largest double): the result of the written formula without the overflow, against the exact
// products of the typed decimals; a true overflow of the result still stops with 6.
TEST(ComplexNumbers, ProductBeyondTheRangeOfThePartsProducts) {
    // In the first case X1*X2 is 1.898884E308 and overflows, yet subtracting Y1*Y2 = .30382144E308
    // brings the real part back to 1.59506256E308. In the second X1*X2 = 1.92E308 does the same,
    // less 2E307. The third moves the overflow to Y1*Y2, where the subtraction of a negative
    // product has to be handled as well.
    struct Case { std::vector<std::string> z; double re, im; };
    const Case cases[] = {
        {{"1.378E154", "5.512E153", "1.378E154", "5.512E153"}, 1.59506256e308, 1.5191072e308},
        {{"1.2E300", "5E299", "1.6E8", "4E7"}, 1.72e308, 1.28e308},
        {{"-4E7", "1.6E8", "5E299", "-1.2E300"}, 1.72e308, 1.28e308},
    };
    for (const Case& k : cases) {
        Session s;
        pick(s, 3);
        answer_all(s, k.z);
        EXPECT_EQ(run(s).end, End::InputEnded) << k.z[0];
        const std::string row = s.row(11);
        // The prefix is asserted first because the next line reads from a fixed offset of six
        // characters behind it.
        ASSERT_EQ(row.rfind("Z1*Z2=", 0), 0u) << row;
        // Strtod skips the blank that stands for a plus sign and stops at the blank before "+J*",
        // so the rest of the row does no harm.
        const double re = std::strtod(row.c_str() + 6, nullptr);
        const double im = std::strtod(row.c_str() + row.find("+J*") + 3, nullptr);
        // The tolerance is relative, 1e-15 of the value. Neighbouring doubles near 1E308 are about
        // 2E292 apart, so an absolute tolerance of ordinary size would demand equality of the last
        // bit.
        EXPECT_NEAR(re, k.re, 1e-15 * k.re) << row;
        EXPECT_NEAR(im, k.im, 1e-15 * k.im) << row;
    }
    Session s;
    pick(s, 3);
    s.script.answers({"1E200", "0", "1E200", "0"});
    const auto r = run(s);
    EXPECT_EQ(r.end, End::Fault);
    EXPECT_EQ(r.code, 6);
}

// Where no square or product leaves the doubles, the product, the quotient and the modulus are the
// written formulas to the last digit.
TEST(ComplexNumbers, OrdinaryOperandsKeepTheWrittenFormulas) {
    // The fixed seed repeats the same sequence on every run with a given standard library.
    // Mantissas below 1000 and exponents up to 40 keep the operands under about 1E43 and their
    // squares under about 1E86, well inside the doubles.
    std::mt19937 gen(16);
    std::uniform_real_distribution<double> mant(-1000, 1000);
    std::uniform_int_distribution<int> expo(-40, 40);
    auto number = [&] { return std::stod(std::to_string(mant(gen)) + "E" + std::to_string(expo(gen))); };
    auto text = [](double v) {
        char b[40];
        std::snprintf(b, sizeof b, "%.15E", v);
        return std::string(b);
    };
    for (int i = 0; i < 200; ++i) {
        const double x1 = number(), y1 = number(), x2 = number(), y2 = number();
        // Three sessions are needed because each run ends at the follow-up list of its own
        // operation.
        Session product, division, polar;
        pick(product, 3);
        answer_all(product, {text(x1), text(y1), text(x2), text(y2)});
        run(product);
        pick(division, 4);
        answer_all(division, {text(x1), text(y1), text(x2), text(y2)});
        run(division);
        pick(polar, 5);
        answer_all(polar, {text(x1), text(y1)});
        run(polar);
        // The expected values start from the typed text, not from x1..y2: "%.15E" gives 16
        // significant digits, and a double may need 17 to survive the round trip. Using the
        // generated numbers could differ in the last digit.
        const std::vector<double> X = {parse_answer(text(x1))[0], parse_answer(text(y1))[0],
                                       parse_answer(text(x2))[0], parse_answer(text(y2))[0]};
        // The expressions must round as the program's do: the sum is formed first and divided by d
        // once. Dividing each term separately would round twice and could change the last printed
        // digit.
        const double d = X[2] * X[2] + X[3] * X[3];
        const std::string quotient = "Z1/Z2=" + free_format((X[2] * X[0] + X[3] * X[1]) / d) + "+J*" +
                                     free_format((X[1] * X[2] - X[0] * X[3]) / d);
        const std::string times = "Z1*Z2=" + free_format(X[2] * X[0] - X[3] * X[1]) + "+J*" +
                                  free_format(X[3] * X[0] + X[2] * X[1]);
        const std::string modulus = "R=" + free_format(std::sqrt(X[0] * X[0] + X[1] * X[1]));
        ASSERT_EQ(product.row(11), times.substr(0, times.size() - 1)) << i;
        ASSERT_EQ(division.row(11), quotient.substr(0, quotient.size() - 1)) << i;  // rows end trimmed
        // Only the start of the row is compared, since the phase follows the modulus on the same
        // line.
        ASSERT_EQ(polar.row(5).substr(0, modulus.size()), modulus) << i;
    }
}

// Rows 5, 6 and 7 show the modulus with the phase in degrees, the phase in radians, and degrees,
// minutes and seconds. The phase follows the quadrant, with 180 and not -180 for -1+0j. Minutes
// and seconds are cut, not rounded: .57293869 degrees is 34.376 minutes, and .376 of a minute is
// 22.58 seconds, shown as 34 and 22. For 0+0j there is no phase and rows 6 and 7 stay empty.
TEST(ComplexNumbers, ToPolar) {
    struct Case { const char* a; const char* b; const char* r_line; const char* rad_line; const char* dms_line; };
    const Case cases[] = {
        {"0", "0", " R=0, F=Любое", "", ""},
        {"-1", "0", "R= 1   F= 180  Градус.", "F= 3.141592653589793  Рад", "F= 180 градус.  0  минут  0  секунд"},
        {"3", "0", "R= 3   F= 0  Градус.", "F= 0  Рад", "F= 0 градус.  0  минут  0  секунд"},
        {"0", "-2", "R= 2   F=-90  Градус.", "F=-1.570796326794897  Рад", "F=-90 градус.  0  минут  0  секунд"},
        {"0", "5", "R= 5   F= 90  Градус.", "F= 1.570796326794897  Рад", "F= 90 градус.  0  минут  0  секунд"},
        {"-1", "-1", "R= 1.414213562373095   F=-135  Градус.", "F=-2.356194490192345  Рад",
         "F=-135 градус.  0  минут  0  секунд"},
        {"1", "-1", "R= 1.414213562373095   F=-45  Градус.", "F=-.7853981633974483  Рад",
         "F=-45 градус.  0  минут  0  секунд"},
        {"-1", "1", "R= 1.414213562373095   F= 135  Градус.", "F= 2.356194490192345  Рад",
         "F= 135 градус.  0  минут  0  секунд"},
        // between -1 and 0 degrees the sign is lost: only the degrees figure carries it
        {"1", "-.01", "R= 1.000049998750062   F=-.5729386976834859  Градус.", "F=-9.999666686665238E-003  Рад",
         "F= 0 градус.  34  минут  22  секунд"},
        // squares or B/A beyond the doubles (moduli and angles from mpmath at 40 digits)
        {"1E200", "-1E200", "R= 1.414213562373095E+200   F=-45  Градус.", "F=-.7853981633974483  Рад",
         "F=-45 градус.  0  минут  0  секунд"},
        {"3E-300", "4E-300", "R= 5E-300   F= 53.13010235415598  Градус.", "F= .9272952180016123  Рад",
         "F= 53 градус.  7  минут  48  секунд"},
        {"-1E-200", "-1E200", "R= 1E+200   F=-90  Градус.", "F=-1.570796326794897  Рад",
         "F=-90 градус.  0  минут  0  секунд"},
    };
    for (const Case& k : cases) {
        Session s;
        pick(s, 5);
        s.script.answers({k.a, k.b});
        EXPECT_EQ(run(s).end, End::InputEnded);
        EXPECT_EQ(s.row(2), std::string(" Введите действительную часть A=? ") + k.a);
        EXPECT_EQ(s.row(3), std::string(" Введите мнимую часть B=? ") + k.b);
        EXPECT_EQ(s.row(5), k.r_line) << k.a << ", " << k.b;
        EXPECT_EQ(s.row(6), k.rad_line) << k.a << ", " << k.b;
        EXPECT_EQ(s.row(7), k.dms_line) << k.a << ", " << k.b;
        EXPECT_EQ(s.cell(5, 2).fg, 10);
        EXPECT_EQ(s.row(16), "  Закончить");
    }
}

// At 180, -180, 90 and -90 degrees, and at the same angles typed in radians, the vanishing part
// must print as exactly 0, though the cosine or sine of a rounded pi is about 1E-16. At 270
// degrees that residue stays: 2*cos gives -3.67E-016.
TEST(ComplexNumbers, ToRectangular) {
    // The field downs is the number of Downs in the unit list: 0 takes degrees, 2 takes radians.
    struct Case { const char* r; int downs; const char* f; const char* z_line; };
    const Case cases[] = {
        {"2", 0, "180", " Z=-2 +J* 0"},
        {"2", 0, "-180", " Z=-2 +J* 0"},
        {"2", 0, "90", " Z= 0 +J* 2"},
        {"2", 0, "-90", " Z= 0 +J*-2"},
        {"2", 0, "270", " Z=-3.673940397442059E-016 +J*-2"},  // not on the corrected angles
        {"0", 0, "45", " Z= 0 +J* 0"},
        {"1", 2, "3.141592653589793", " Z=-1 +J* 0"},
        {"2", 2, "-1.5707963267948966", " Z= 0 +J*-2"},
    };
    for (const Case& k : cases) {
        Session s;
        pick(s, 6);
        // The modulus is asked first, then the unit is picked, and only then comes the phase,
        // whose prompt depends on the unit.
        s.script.answer(k.r).key(keys::Down, k.downs).key(keys::Enter).answer(k.f);
        EXPECT_EQ(run(s).end, End::InputEnded);
        EXPECT_EQ(s.row(2), std::string(" Введите модуль комплексного числа R=? ") + k.r);
        EXPECT_EQ(s.row(8), std::string(k.downs == 0 ? "F(ГРАДУС.)=? " : "F(РАД)=? ") + k.f);
        EXPECT_EQ(s.row(10), k.z_line) << k.r << " " << k.f;
        EXPECT_EQ(s.cell(10, 2).fg, 10);
    }
}

// Without a final Enter the run stops in the unit list, so the wrap from the first entry to the
// last can be read from the bar on row 6.
TEST(ComplexNumbers, PhaseUnitList) {
    Session s;
    pick(s, 6);
    s.script.answer("1").key(keys::Up);  // Up on the first entry: the last, radians
    run(s);
    EXPECT_EQ(s.row(4), "  F в градусах");
    EXPECT_EQ(s.row(5), "  F в Г,М,С");
    EXPECT_EQ(s.row(6), "  F в радианах");
    EXPECT_EQ(s.cell(6, 18).bg, 11);
    EXPECT_EQ(s.cell(4, 18).bg, 5);
}

// A minus on the degrees or on the minutes turns the whole angle negative: "-30,15,0" and "30,-15"
// both mean -30.25 degrees, and 2*sin of it is -1.0075. "1,-60,60" is -(1+1+1/60) degrees. Exactly
// 60 is accepted and 61 is refused; seconds left out count as 0.
TEST(ComplexNumbers, DegreesMinutesSeconds) {
    struct Case { std::vector<const char*> answers; const char* echo; const char* z_line; int echo_row; };
    const Case cases[] = {
        {{"30,60,60"}, "F= 30 градус.  60  минут  60  секунд", " Z= 1.714034891872415 +J* 1.030574785953896", 9},
        {{"-30,15,0"}, "F=-30 градус.  15  минут  0  секунд", " Z= 1.727671010408791 +J*-1.007547954091053", 9},
        {{"30,-15"}, "F= 30 градус. -15  минут  0  секунд", " Z= 1.727671010408791 +J*-1.007547954091053", 9},
        // minutes or seconds above 60: the prompt again on the next line
        {{"30,61,0", "30,-15,0"}, "F= 30 градус. -15  минут  0  секунд",
         " Z= 1.727671010408791 +J*-1.007547954091053", 10},
        {{"1,1,61", "1,-60,60"}, "F= 1 градус. -60  минут  60  секунд", " Z= 1.998761265769916 +J*-7.038041245860538E-002", 10},
    };
    for (const Case& k : cases) {
        Session s;
        pick(s, 6);
        s.script.answer("2").key(keys::Down).key(keys::Enter);
        for (const char* a : k.answers) s.script.answer(a);
        EXPECT_EQ(run(s).end, End::InputEnded);
        // A refused answer stays on the screen and the next prompt takes the line below, so the
        // echo and the result move down one row for each refusal.
        for (std::size_t i = 0; i < k.answers.size(); ++i)
            EXPECT_EQ(s.row(8 + static_cast<int>(i)), std::string("F(Г,М,С)=? ") + k.answers[i]);
        EXPECT_EQ(s.row(k.echo_row), k.echo);
        EXPECT_EQ(s.row(k.echo_row + 2), k.z_line);
    }
}

// The clearing files the old screen, with the refused -1, as the last page, and the new prompt
// appears on row 2 again rather than below the old one.
TEST(ComplexNumbers, NegativeModulusAsksAgainOnAClearedScreen) {
    Session s;
    pick(s, 6);
    s.script.answers({"-1", "3"});
    run(s);
    EXPECT_EQ(s.row(2), " Введите модуль комплексного числа R=? 3");
    EXPECT_EQ(s.row(3), "");
    EXPECT_TRUE(contains(s.script.pages.back(), "R=? -1"));
}

// The stored 4-2j serves as Z1 of the division, so with Z2 = 1+1j the result is (4-2j)(1-j)/2 =
// 1-3j. The pages count from 0: operation list, sum, operation list again, division.
TEST(ComplexNumbers, StoredResultIsNotAskedForInTheNextOperationOnly) {
    Session s;
    pick(s, 1);
    s.script.answers({"1", "2", "3", "-4"});       // Z1+Z2 = 4-2j
    // The follow-up list starts on its last entry, so one Down wraps to the first, the store in
    // Z1.
    s.script.key(keys::Down).key(keys::Enter);     // store it in Z1
    // Three Downs reach the division only if the highlight is still on the sum; from the exit they
    // would end on the product.
    s.script.key(keys::Down, 3).key(keys::Enter);  // from "Сложение" to "Деление"
    s.script.answers({"1", "1"});                  // only Z2
    s.script.key(keys::Up).key(keys::Enter);       // "Повторить"
    run(s);
    // the operation screen came back with "Сложение" still highlighted
    const std::string& op_screen = s.script.pages[2];
    EXPECT_TRUE(contains(op_screen, "Сложение"));
    const std::string& division = s.script.pages[3];
    EXPECT_EQ(division.find("Z1=X1+J*Y1"), std::string::npos);
    EXPECT_TRUE(contains(division, "Введите комплексное число Z2=X2+J*Y2"));
    EXPECT_TRUE(contains(division, "Z1/Z2= 1 +J*-3"));
    // after "Повторить" both operands are asked again
    EXPECT_EQ(s.row(1), "Введите комплексное число Z1=X1+J*Y1");
}

// Two Downs wrap from the last follow-up entry to the second. Entry 3 of the operation list is on
// row 8, so a store must not send the highlight back to the exit.
TEST(ComplexNumbers, OperationStaysHighlightedAfterAStore) {
    Session s;
    pick(s, 3);
    s.script.answers({"1", "0", "1", "0"});
    s.script.key(keys::Down, 2).key(keys::Enter);  // store in Z2
    run(s);
    EXPECT_EQ(lit_operation_row(s), 8);
}

// The zero operand counts as a result even though no phase exists for it, so it can be stored. The
// division then asks for Z1 alone and stops with 11 as it would for a typed zero.
TEST(ComplexNumbers, StoredZeroThenDivisionStops) {
    Session s;
    pick(s, 5);
    s.script.answers({"0", "0"});                  // " R=0, F=Любое", the result is 0+0j
    s.script.key(keys::Down, 2).key(keys::Enter);  // store in Z2
    s.script.key(keys::Up).key(keys::Enter);       // from entry 5 to "Деление"
    s.script.answers({"1", "1"});                  // only Z1
    const auto r = run(s);
    EXPECT_EQ(r.end, End::Fault);
    EXPECT_EQ(r.code, 11);
    EXPECT_TRUE(contains(s.transcript(), "Введите комплексное число Z1=X1+J*Y1"));
    EXPECT_EQ(s.transcript().find("Введите комплексное число Z2"), std::string::npos);
}

// A conversion between the store and the next sum uses up the stored operand: the sum must begin
// with the prompt for Z1, where the script ends.
TEST(ComplexNumbers, ConversionClearsTheMarker) {
    Session s;
    pick(s, 1);
    s.script.answers({"1", "2", "3", "4"});
    s.script.key(keys::Down).key(keys::Enter);     // store in Z1
    s.script.key(keys::Down, 4).key(keys::Enter);  // entry 5
    s.script.answers({"1", "1"});
    s.script.key(keys::Enter);                     // "Закончить"
    // This pick counts from the exit again, because finishing puts the highlight back there.
    pick(s, 1);
    run(s);
    EXPECT_EQ(s.row(1), "Введите комплексное число Z1=X1+J*Y1");
}

// The second session confirms the highlight by its effect: after finishing, one more Enter leaves
// the program.
TEST(ComplexNumbers, FinishGoesBackToExit) {
    Session s;
    pick(s, 2);
    s.script.answers({"1", "1", "1", "1"});
    s.script.key(keys::Enter);  // "Закончить"
    run(s);
    EXPECT_EQ(lit_operation_row(s), 12);
    Session t;
    pick(t, 2);
    t.script.answers({"1", "1", "1", "1"});
    t.script.key(keys::Enter).key(keys::Enter);
    EXPECT_EQ(run(t).end, End::Returned);
}

// Repeating starts with the modulus and forgets the unit chosen before: radians were picked the
// first time, yet the new list lights degrees.
TEST(ComplexNumbers, RepeatAfterToRectangularAsksForTheModulusAgain) {
    Session s;
    pick(s, 6);
    s.script.answer("1").key(keys::Down, 2).key(keys::Enter).answer("1");  // radians
    s.script.key(keys::Up).key(keys::Enter);                                // "Повторить"
    s.script.answer("5");
    run(s);
    EXPECT_EQ(s.row(2), " Введите модуль комплексного числа R=? 5");
    EXPECT_EQ(s.cell(4, 18).bg, 11);  // the phase-unit list starts on degrees again
    EXPECT_EQ(s.cell(6, 18).bg, 5);
}
