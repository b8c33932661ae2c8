// Linear systems: entry of real and complex systems, the correction dialogue, the three outcomes of the
// solver and the repeat prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

using Rows = std::vector<std::vector<std::string>>;  // each equation: coefficients, then B

// The answers for a real system, every equation confirmed as entered.
void real_system(Session& s, const Rows& rows) {
    // The leading 0 selects real coefficients. Each row must hold rows.size() + 1 values: the
    // script is a plain sequence, so a row of another length would shift the later answers onto
    // the wrong prompts.
    s.script.answer("0").answer(std::to_string(rows.size()));
    for (const auto& row : rows) {
        for (const auto& v : row) s.script.answer(v);
        s.script.answer("1");
    }
}

Session::Result run(Session& s) { return s.run(circuits::linear_systems); }

// The stars close an answer page. The dashes open an equation in the entry dialogue and stand
// again before the question that confirms it.
const std::string kStars25(25, '*');
const std::string kRule(44, '-');

}  // namespace

TEST(LinearSystems, HeaderAndFirstQuestion) {
    Session s;
    // No answers are given, so the run stops at the first question with the header still on the
    // screen.
    run(s);
    EXPECT_EQ(s.row(1), "");
    EXPECT_EQ(s.row(2), "┌─────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(3), "│                  ПРОГРАММА VOVIV                    │");
    EXPECT_EQ(s.row(7), "│              A*X=B    или     А*Z=B                 │");
    EXPECT_EQ(s.row(9), "└─────────────────────────────────────────────────────┘");
    EXPECT_EQ(s.row(12), " Система с комплексными коэффициентами (Да-1, Нет-0)?");
    EXPECT_EQ(s.cell(2, 1).fg, 15);
    EXPECT_EQ(s.cell(2, 1).bg, 3);
    EXPECT_EQ(s.cell(12, 2).fg, 7);
    EXPECT_EQ(s.cell(12, 2).bg, 0);
}

TEST(LinearSystems, RealSystems) {
    struct Case { const char* what; Rows rows; std::vector<std::string> screen; };
    const std::string not_unique = "Ршение не единственное!";
    const std::string no_solution = "Система не имеет решения.";
    // For x+y=2.01 the printed answer satisfies the first equation and misses the second by .01.
    // In the case of the last-row pivot, subtracting the first equation leaves 0 in column 2 of
    // the second, so the third has to supply the pivot: its difference is y = 1. The singular but
    // consistent system has many solutions; the expected one sets X(2) = 0, and 2 + 0 + 1 = 3 fits
    // its first equation.
    const Case cases[] = {
        {"2x=4", {{"2", "4"}}, {"ОТВЕТ:", "******", "", "X( 1 )= 2", kStars25}},
        {"0x=0", {{"0", "0"}}, {not_unique, std::string(24, '*'), "", kStars25, ""}},
        {"0x=5", {{"0", "5"}}, {no_solution, kStars25, ""}},
        {"x+y=2, 2x+2y=4", {{"1", "1", "2"}, {"2", "2", "4"}}, {not_unique}},
        {"x+y=2, x+y=3", {{"1", "1", "2"}, {"1", "1", "3"}}, {no_solution}},
        // the contradiction is within the tolerance: an answer
        {"x+y=2, x+y=2.01", {{"1", "1", "2"}, {"1", "1", "2.01"}},
         {"ОТВЕТ:", "******", "", "X( 1 )= 2.01", "X( 2 )=-9.999999999999787E-003", kStars25}},
        {"y=1, x=2", {{"0", "1", "1"}, {"1", "0", "2"}}, {"ОТВЕТ:", "******", "", "X( 1 )= 2", "X( 2 )= 1"}},
        {"pivot of column 2 in the last row",
         {{"1", "1", "1", "3"}, {"1", "1", "2", "4"}, {"1", "2", "1", "4"}},
         {"ОТВЕТ:", "******", "", "X( 1 )= 1", "X( 2 )= 1", "X( 3 )= 1", kStars25}},
        {"singular but consistent", {{"1", "1", "1", "3"}, {"1", "1", "2", "4"}, {"2", "2", "3", "7"}},
         {"ОТВЕТ:", "******", "", "X( 1 )= 2", "X( 2 )= 0", "X( 3 )= 1"}},
        {"3x3", {{"2", "1", "-1", "8"}, {"-3", "-1", "2", "-11"}, {"-2", "1", "2", "-3"}},
         {"ОТВЕТ:", "******", "", "X( 1 )= 2", "X( 2 )= 3", "X( 3 )=-1", kStars25}},
    };
    for (const Case& k : cases) {
        Session s;
        real_system(s, k.rows);
        // The calculator asks on after each of the three outcomes instead of returning, so the run
        // ends for lack of input.
        EXPECT_EQ(run(s).end, End::InputEnded);
        // Only as many rows as the case lists are compared, so a short list leaves the rest of the
        // page open.
        EXPECT_EQ(rows_from(s, 1, static_cast<int>(k.screen.size())), k.screen) << k.what;
        const bool answer = k.screen[0] == "ОТВЕТ:";
        EXPECT_EQ(s.cell(1, 1).fg, answer ? 10 : 7) << k.what;
    }
}

TEST(LinearSystems, RealEntryDialogue) {
    Session s;
    // The answers cover the first of two equations, so the run stops at its confirmation and the
    // entry page is still complete on the screen.
    s.script.answers({"0", "2", "1", "2", "3"});
    run(s);
    EXPECT_EQ(s.row(12), " Система с комплексными коэффициентами (Да-1, Нет-0)? 0");
    EXPECT_EQ(s.row(13), "");
    EXPECT_EQ(s.row(14), " Введите число уравнений (N<=10), N=? 2");
    EXPECT_EQ(s.row(15), "");
    EXPECT_EQ(s.row(16), kRule);
    EXPECT_EQ(s.row(17), "Введите A( 1 , 1 )=? 1");
    EXPECT_EQ(s.row(18), "Введите A( 1 , 2 )=? 2");
    EXPECT_EQ(s.row(19), "");
    EXPECT_EQ(s.row(20), "Введите B( 1 )=? 3");
    EXPECT_EQ(s.row(21), kRule);
    EXPECT_EQ(s.row(22), "Все правильно (Да-1, Нет-0)?");
}

TEST(LinearSystems, SizeLimits) {
    {
        Session s;
        // A real system may have up to 20 equations, whatever number the prompt names. 21 is
        // refused, and the size alone is asked again.
        s.script.answers({"0", "21", "1"});
        run(s);
        EXPECT_EQ(s.row(14), " Введите число уравнений (N<=10), N=? 21");
        EXPECT_EQ(s.row(15), "");
        EXPECT_EQ(s.row(16), " N<=20");
        EXPECT_EQ(s.row(17), " Введите число уравнений (N<=10), N=? 1");
    }
    {
        Session s;
        // N complex equations become 2N real ones, so 10 is the limit that stays within the 20 of
        // the real solver. Accepting 10 leads straight to the first coefficient.
        s.script.answers({"1", "11", "10"});
        run(s);
        EXPECT_EQ(s.row(14), " Введите число комплексных уравнений (N<=10), N=? 11");
        EXPECT_EQ(s.row(15), " N<=10");
        EXPECT_EQ(s.row(16), " Введите число комплексных уравнений (N<=10), N=? 10");
        EXPECT_EQ(s.row(17), "");
        EXPECT_EQ(s.row(18), " RE(A( 1 . 1 ))=?");
    }
}

TEST(LinearSystems, FifteenRealEquationsAreSolved) {
    // x(i) + x(i+1) = 2i+1, x(15) = 15: the answer is x(i) = i
    Rows rows;
    for (int i = 1; i <= 15; ++i) {
        std::vector<std::string> row;
        // Row i has ones in columns i and i + 1. Row 15 has no column 16, so x(15) stands alone
        // there and fixes the others from the bottom up: x(14) = 29 - 15 = 14.
        for (int c = 1; c <= 15; ++c) row.push_back(c == i || c == i + 1 ? "1" : "0");
        row.push_back(std::to_string(i == 15 ? 15 : 2 * i + 1));
        rows.push_back(row);
    }
    Session s;
    real_system(s, rows);
    run(s);
    EXPECT_EQ(s.row(1), "ОТВЕТ:");
    EXPECT_EQ(s.row(4), "X( 1 )= 1");
    // Answers start on row 4, so X(15) is on row 18 and the stars follow without a gap.
    EXPECT_EQ(s.row(18), "X( 15 )= 15");
    EXPECT_EQ(s.row(19), kStars25);
}

TEST(LinearSystems, ComplexSystem) {
    Session s;
    // This is (1 + J)z = 2, so z = 2 / (1 + J) = 1 - J. Real and imaginary parts are asked in
    // turn, the coefficient before the right-hand side. A complex equation has no confirmation
    // question, so the entry is complete after these six answers.
    s.script.answers({"1", "1", "1", "1", "2", "0"});
    run(s);
    // The imaginary part keeps its own sign after +J*, so 1 - J reads "1 +J*-1".
    EXPECT_EQ(rows_from(s, 1, 6),
              (std::vector<std::string>{"ОТВЕТ:", "******", "", " Z( 1 )= 1 +J*-1", "", kStars25}));
    // The entry page was cleared to make room for the answer, so it is the last page kept.
    const std::string entry = s.script.pages.back();
    EXPECT_NE(entry.find(" RE(A( 1 . 1 ))=? 1\n IM(A( 1 . 1 ))=? 1\n\n RE(B( 1 ))=? 2\n IM(B( 1 ))=? 0\n"),
              std::string::npos);
}

TEST(LinearSystems, ComplexTwoByTwo) {
    // (1+J)z1 + z2 = 1+J, J*z1 + 2z2 = 1-J: z1 = 1+J, z2 = 1-J
    Session s;
    s.script.answers({"1", "2", "1", "1", "1", "0", "1", "1", "0", "1", "2", "0", "1", "-1"});
    run(s);
    const double want[2][2] = {{1, 1}, {1, -1}};
    for (int k = 0; k < 2; ++k) {
        const std::string row = s.row(4 + k);
        // rfind with position 0 accepts only a row that starts with the label. The ASSERT stops
        // the test before numbers are read from a wrong row.
        ASSERT_EQ(row.rfind(" Z( " + std::to_string(k + 1) + " )=", 0), 0u) << row;
        // strtod stops at the blank before +J*, so the real part needs no cutting out.
        const double re = std::strtod(row.c_str() + row.find(")=") + 2, nullptr);
        const double im = std::strtod(row.c_str() + row.find("+J*") + 3, nullptr);
        EXPECT_NEAR(re, want[k][0], 1e-12) << row;
        EXPECT_NEAR(im, want[k][1], 1e-12) << row;
    }
}

TEST(LinearSystems, EmptySystems) {
    for (const char* n : {"0", "-3"}) {
        Session s;
        // N below 1 is not refused: no equation is asked, and the answer page has its heading and
        // stars but no unknowns. The complex page has one more empty line, the one that also
        // precedes the stars in ComplexSystem.
        s.script.answers({"0", n});
        run(s);
        EXPECT_EQ(rows_from(s, 1, 5), (std::vector<std::string>{"ОТВЕТ:", "******", "", kStars25, ""})) << n;
        Session t;
        t.script.answers({"1", n});
        run(t);
        EXPECT_EQ(rows_from(t, 1, 5), (std::vector<std::string>{"ОТВЕТ:", "******", "", "", kStars25})) << n;
    }
}

TEST(LinearSystems, Corrections) {
    struct Case { const char* what; std::vector<std::string> correction; const char* answer; };
    // The system entered is 2x = 5, so x stays 2.5 unless the correction reaches it. B(1) = 4
    // gives 4 / 2 = 2, and A(1,1) = 2.5 gives 5 / 2.5 = 2. Row 0, column 0 and A(21,20) are
    // accepted, but they lie outside the single equation that is solved.
    const Case cases[] = {
        {"right-hand side", {"b", "1", "4"}, "X( 1 )= 2"},
        {"right-hand side, capital B", {"B", "1", "4"}, "X( 1 )= 2"},
        {"coefficient", {"A", "1", "1", "2.5"}, "X( 1 )= 2"},
        {"any other answer is a coefficient", {"x", "1", "1", "2.5"}, "X( 1 )= 2"},
        {"an empty answer is a coefficient", {"", "1", "1", "2.5"}, "X( 1 )= 2"},
        {"row 0 changes nothing", {"b", "0", "99"}, "X( 1 )= 2.5"},
        {"row 21 of the coefficients is in the table", {"a", "21", "20", "7"}, "X( 1 )= 2.5"},
        {"column 0 changes nothing", {"a", "1", "0", "99"}, "X( 1 )= 2.5"},
    };
    for (const Case& k : cases) {
        Session s;
        s.script.answers({"0", "1", "2", "5", "0"});  // 2x = 5, "Все правильно": no
        for (const auto& a : k.correction) s.script.answer(a);
        // The confirmation question returns after a correction, and this 1 ends the entry; without
        // it the solver would not run.
        s.script.answer("1");
        EXPECT_EQ(run(s).end, End::InputEnded) << k.what;
        EXPECT_EQ(s.row(4), k.answer) << k.what;
    }
}

TEST(LinearSystems, CorrectionDialogueScreen) {
    Session s;
    s.script.answers({"0", "1", "2", "5", "0"});
    s.script.type("xb").key(keys::Backspace).key(keys::Backspace).answer("b");  // edited down to "b"
    // 1 and 4 set B(1) = 4. The 0 refuses the equation again, and a, 1, 1, 3 set A(1,1) = 3. One
    // value is changed per round, and each round ends with the dashes and the question.
    s.script.answers({"1", "4", "0", "a", "1", "1", "3"});
    run(s);
    // With the header, the dialogue is longer than the 25 rows of the screen, so it is compared in
    // the transcript.
    const std::string t = s.transcript();
    const std::string expected = kRule + "\nВсе правильно (Да-1, Нет-0)? 0\n\n"
                                 "Что нужно изменить коэффициенты <A> или свободные члены <B>? b\n\n"
                                 "Введите номер строки? 1\nВведите значение B( 1 )=? 4\n" +
                                 kRule + "\nВсе правильно (Да-1, Нет-0)? 0\n\n"
                                 "Что нужно изменить коэффициенты <A> или свободные члены <B>? a\n\n"
                                 "Введите номер строки? 1\nВведите номер столбца? 1\n"
                                 "Введите значение A( 1 , 1 )=? 3\n" +
                                 kRule + "\nВсе правильно (Да-1, Нет-0)?";
    EXPECT_TRUE(contains(t, expected));
}

TEST(LinearSystems, CorrectionOutsideTheTablesStopsWith9) {
    // Row 21 is refused for B but accepted for A in Corrections, where A(21,20) can be set; A is
    // refused from row 22 and column 21 on. These limits belong to the tables, not to N, which is
    // 1 here.
    const std::vector<std::vector<std::string>> cases = {
        {"b", "25", "1"}, {"b", "-1", "1"}, {"b", "21", "1"}, {"a", "22", "1", "1"}, {"a", "1", "21", "1"},
    };
    for (const auto& c : cases) {
        Session s;
        s.script.answers({"0", "1", "2", "5", "0"});
        for (const auto& a : c) s.script.answer(a);
        // Each list answers all prompts of its correction, so a run that accepted the subscript
        // would reach the confirmation question and end with End::InputEnded.
        const auto r = run(s);
        EXPECT_EQ(r.end, End::Fault) << c[0] << " " << c[1];
        EXPECT_EQ(r.code, 9) << c[0] << " " << c[1];
    }
}

TEST(LinearSystems, Repeat) {
    {
        Session s;
        real_system(s, {{"2", "4"}});
        s.script.answer("1");
        run(s);
        // cleared, no header: the first question again at the top
        EXPECT_EQ(s.row(1), " Система с комплексными коэффициентами (Да-1, Нет-0)?");
    }
    // An empty answer counts as no, like 0 and 2.
    for (const char* no : {"2", "0", ""}) {
        Session s;
        real_system(s, {{"2", "4"}});
        s.script.answer(no);
        EXPECT_EQ(run(s).end, End::Returned) << no;
        EXPECT_EQ(s.con.machine().bg, 0);
    }
}

namespace {

// The value of the answer line that starts with `label`, "" when there is none; for a complex line
// the part after "+J*" when `imaginary`.
std::optional<double> answer_value(const Session& s, const std::string& label, bool imaginary = false) {
    // The first row that starts with the label wins. The label includes the closing bracket, so
    // "X( 1 )=" does not match the row of X( 10 ).
    for (int r = 1; r <= 25; ++r) {
        const std::string row = s.row(r);
        if (row.rfind(label, 0) != 0) continue;
        const auto at = imaginary ? row.find("+J*") + 3 : label.size();
        return std::strtod(row.c_str() + at, nullptr);
    }
    // A missing line gives nullopt, which callers can tell from an answer of 0.
    return std::nullopt;
}

}  // namespace

// Systems the elimination without pivots cannot solve. Reference solutions: mpmath 1.3.0, lu_solve at
// 40 digits (the last one by hand: x2 = (1 - 2E-300) / (1E300 - 1E-300), x1 = 2 - x2).
TEST(LinearSystems, PivotingWhereTheEliminationFails) {
    struct Case { const char* what; Rows rows; std::vector<double> x; };
    // In the case of different sizes, dividing the first equation by its first coefficient gives
    // 1E300 / 1E-300 = 1E600, above the largest double of about 1.8E308. For the unknowns 1E300
    // apart the products themselves are ordinary: 1E150 * 1E-150 + 1E-150 * 2E150 = 1 + 2 = 3, so
    // the difficulty lies only in the scale of the columns.
    const Case cases[] = {
        {"6x6 of small integers",
         {{"2", "1", "-1", "2", "-3", "-3", "-5"}, {"3", "2", "-1", "3", "1", "-2", "-5"},
          {"3", "3", "2", "1", "3", "2", "-7"}, {"0", "2", "2", "-3", "0", "3", "-3"},
          {"-2", "1", "0", "1", "-1", "1", "12"}, {"2", "2", "2", "-2", "-3", "0", "-12"}},
         {-4, 1, -1, 2, 0, 1}},
        {"coefficients near 1E16", {{"7E15", "3E15", "1E15"}, {"2E15", "9E15", "3E15"}}, {0, 1.0 / 3}},
        // the normalised rows overflow
        {"equations of very different sizes", {{"1E-300", "1E300", "1"}, {"1", "1", "2"}}, {2, 1e-300}},
        // well conditioned once the columns are scaled (by hand: 3.1E15·.7 + 2.3E-5·1.3E20 = 5.16E15)
        {"unknowns 1E20 apart", {{"3.1E15", "2.3E-5", "5.16E15"}, {"1.7E15", "4.1E-5", "6.52E15"}}, {0.7, 1.3e20}},
        {"unknowns 1E300 apart", {{"1E150", "1E-150", "3"}, {"2E150", "-1E-150", "0"}}, {1e-150, 2e150}},
    };
    for (const Case& k : cases) {
        Session s;
        real_system(s, k.rows);
        run(s);
        ASSERT_EQ(s.row(1), "ОТВЕТ:") << k.what;
        for (std::size_t i = 0; i < k.x.size(); ++i) {
            const auto x = answer_value(s, "X( " + std::to_string(i + 1) + " )=");
            ASSERT_TRUE(x) << k.what;
            // The tolerance is relative for solutions above 1 in size and absolute below. The tiny
            // ones, 1e-150 and 1e-300, are therefore only required to lie within 1e-14 of 0.
            EXPECT_NEAR(*x, k.x[i], 1e-14 * std::max(1.0, std::fabs(k.x[i]))) << k.what << ", X(" << i + 1 << ")";
        }
    }
}

// Singular to working precision once scaled, however the rows and columns are sized: no solution
// where the equations contradict each other, as the elimination finds it.
TEST(LinearSystems, ScaledSingularSystemsHaveNoSolution) {
    // In the first system the left side of the second equation is twice that of the first, but 3
    // is not 2 * 1. In the second the factor is 3 and the right sides are equal. In the third, the
    // second equation divided by 2E-300 asks x + 2y + 3z to be 5E299, while the first asks for 1.
    const Rows cases[] = {
        {{"1E15", "1E-5", "1"}, {"2E15", "2E-5", "3"}},
        {{"1E-200", "1E100", "1"}, {"3E-200", "3E100", "1"}},
        {{"1", "2", "3", "1"}, {"2E-300", "4E-300", "6E-300", "1"}, {"1E300", "1E300", "1E300", "1"}},
    };
    for (const Rows& rows : cases) {
        Session s;
        real_system(s, rows);
        run(s);
        EXPECT_EQ(s.row(1), "Система не имеет решения.") << rows[0][0];
    }
}

// Random systems of every size up to the limits, real and complex, with coefficients of every size:
// the printed answer leaves a relative residual ||Ax-b|| / (||A|| ||x|| + ||b||) below 1E-10.
TEST(LinearSystems, RandomSystemsHaveSmallResiduals) {
    // The fixed seed repeats the same systems on each run with one standard library. Another
    // library may draw other numbers, because the standard does not fix how the distribution uses
    // the generator.
    std::mt19937 random(2);
    std::uniform_real_distribution<double> unit(-1, 1), exponent(-8, 8);
    // `value` is read back from the text, not taken from the random number, so the residual is
    // computed with the rounded coefficient the calculator is given.
    const auto number = [&](double scale, double& value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.10E", unit(random) * scale);
        value = std::strtod(text, nullptr);
        return std::string(text);
    };
    for (int trial = 0; trial < 60; ++trial) {
        // One trial in three is complex. Over 60 trials the remainders combine so that each real
        // size 1..20 and each complex size 1..10 comes up twice; fewer trials would lose that even
        // coverage.
        const bool complex = trial % 3 == 2;
        const int N = 1 + trial % (complex ? 10 : 20), n = complex ? 2 * N : N;
        // The scale runs from 1E-8 to 1E8 and is shared by the coefficients and right-hand sides
        // of one trial.
        const double scale = std::pow(10.0, exponent(random));
        // the real system that is solved, as the calculator builds it from a complex one
        std::vector<std::vector<double>> A(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n)));
        std::vector<double> b(static_cast<std::size_t>(n));
        const auto at = [](int i) { return static_cast<std::size_t>(i - 1); };
        Session s;
        s.script.answer(complex ? "1" : "0").answer(std::to_string(N));
        for (int i = 1; i <= N; ++i) {
            if (!complex) {
                for (int j = 1; j <= N; ++j) s.script.answer(number(scale, A[at(i)][at(j)]));
                // The 1 confirms the equation. The complex branch below has no such answer because
                // that dialogue does not ask.
                s.script.answer(number(scale, b[at(i)])).answer("1");
                continue;
            }
            for (int j = 1; j <= N; ++j) {
                double ar, ai;
                // number() stores the value and returns its text in one call, so the typed text
                // and the matrix entry cannot drift apart.
                s.script.answer(number(scale, ar)).answer(number(scale, ai));
                // The unknowns are ordered as N real parts, then N imaginary parts. Equation i
                // gives row 2i-1 for its real part, ar*re - ai*im, and row 2i for its imaginary
                // part, ai*re + ar*im. For (1 + J)z = 2 the rows are 1 -1 = 2 and 1 1 = 0, solved
                // by re = 1, im = -1.
                A[at(2 * i - 1)][at(j)] = A[at(2 * i)][at(N + j)] = ar;
                A[at(2 * i - 1)][at(N + j)] = -ai;
                A[at(2 * i)][at(j)] = ai;
            }
            s.script.answer(number(scale, b[at(2 * i - 1)])).answer(number(scale, b[at(2 * i)]));
        }
        run(s);
        std::vector<double> x(static_cast<std::size_t>(n));
        for (int k = 1; k <= N; ++k) {
            const std::string label = (complex ? " Z( " : "X( ") + std::to_string(k) + " )=";
            const auto re = answer_value(s, label);
            ASSERT_TRUE(re) << "trial " << trial << ": no " << label;
            x[at(k)] = *re;
            // The real part was found under the same label, so the line exists and the optional
            // can be read without another check.
            if (complex) x[at(N + k)] = *answer_value(s, label, true);
        }
        // These are maximum norms: r is the largest residual, a the largest row sum of absolute
        // coefficients, xn and bn the largest absolute entries of x and b.
        double r = 0, a = 0, xn = 0, bn = 0;
        for (int i = 1; i <= n; ++i) {
            double sum = 0, row = 0;
            for (int j = 1; j <= n; ++j) {
                sum += A[at(i)][at(j)] * x[at(j)];
                row += std::fabs(A[at(i)][at(j)]);
            }
            r = std::max(r, std::fabs(sum - b[at(i)]));
            a = std::max(a, row);
            xn = std::max(xn, std::fabs(x[at(i)]));
            bn = std::max(bn, std::fabs(b[at(i)]));
        }
        // The residual is tested instead of the error in x, because a random matrix may be
        // ill-conditioned and then a good solver can still miss the exact x. Dividing by the norms
        // makes the bound independent of the trial's scale.
        EXPECT_LT(r / (a * xn + bn), 1e-10) << "trial " << trial << ", N=" << N << (complex ? " complex" : "");
    }
}
