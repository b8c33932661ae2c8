// Polynomial division into a continued fraction: the values and their indents, zero divisors, the
// table limits and the repeat prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// The answers must be queued before this call. When the script runs dry the program stops at its
// pending prompt with End::InputEnded, so that result together with the screen rows tells how far
// it got.
Session::Result run(Session& s) { return s.run(circuits::polynomial_division); }

// Queues K, then the numerator from A(K) down and the denominator from B(K-1) down. A complete
// entry needs K+1 values in `a` and K in `b`. The counts are not checked here, so a test can leave
// the entry short on purpose.
void enter(Session& s, const std::string& k, const Answers& a, const Answers& b) {
    s.script.answer(k);
    answer_all(s, a);
    answer_all(s, b);
}

// Rows 1 to 6 of the result screen, where the entry dialogue stood before. The continued
// fraction's values therefore start on row 7.
const std::vector<std::string> kHeading = {
    "*** О Т В Е Т: ***",
    "                   1",
    "Zвх2(s) = Ls + ---------",
    "                      1",
    "               Cs + -----",
    "                    ...+R",
};

}  // namespace

TEST(PolynomialDivision, HeaderAndEntry) {
    Session s;
    // K = 2 needs two B values and only one is given, so the run stops at the B( 0 ) prompt. With
    // both given, the result heading would replace the rows checked below.
    enter(s, "2", {"2", "1", "2"}, {"2"});
    run(s);
    EXPECT_EQ(s.row(1), "┌─────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(2), "│           Программа деления полиномов               │");
    EXPECT_EQ(s.row(4), "│     A(K)*S^K+...+A(0) на B(K-1)*S^(K-1)+...+B(0)    │");
    EXPECT_EQ(s.row(6), "└─────────────────────────────────────────────────────┘");
    EXPECT_EQ(s.cell(1, 1).bg, 2);
    EXPECT_EQ(s.cell(1, 1).fg, 15);
    EXPECT_EQ(s.row(7), "Введите K=? 2");
    EXPECT_EQ(s.cell(7, 1).bg, 0);
    EXPECT_EQ(s.row(8), " Введите коэффициенты делимого полинома от A(K) до A(0)");
    EXPECT_EQ(s.row(9), "A( 2 )=? 2");
    EXPECT_EQ(s.row(11), "A( 0 )=? 2");
    EXPECT_EQ(s.row(12), " Введите коэффициенты делимого полинома от B(K-1) до B(0)");
    EXPECT_EQ(s.row(13), "B( 1 )=? 2");
    EXPECT_EQ(s.row(14), "B( 0 )=?");
}

// Each value is the quotient of the two leading coefficients; the divisor and the remainder then
// form the next pair. For (2s^2+s+2)/(2s+1), 2/2 = 1 leaves remainder 2, then (2s+1)/2 gives 1 and
// leaves 1, and finally 2/1 = 2. When no remainder vanishes early there are K+1 values.
TEST(PolynomialDivision, ContinuedFractions) {
    struct Case {
        const char* what;
        std::string k;
        std::vector<std::string> a, b;
        std::vector<std::string> values;
    };
    // The strings include the indent as well as the number's own sign column. With K = 2 the
    // indents are 0, 2 and 5 columns; with the odd K here they alternate between 2 and 5.
    const Case cases[] = {
        {"(2s^2+s+2)/(2s+1)", "2", {"2", "1", "2"}, {"2", "1"}, {" 1", "   1", "      2"}},
        {"degree 3", "3", {"24", "2", "16", "1"}, {"24", "2", "4"}, {"   1", "      2", "   3", "      4"}},
        {"s + 1/(2s + 1/(3s + 4))", "3", {"6", "8", "4", "4"}, {"6", "8", "1"}, {"   1", "      2", "   3", "      .25"}},
        {"3s+2", "1", {"3", "2"}, {"1"}, {"   3", "      .5"}},
        {"fractional K acts as 2", "2.9", {"2", "1", "2"}, {"2", "1"}, {" 1", "   1", "      2"}},
    };
    for (const Case& k : cases) {
        Session s;
        enter(s, k.k, k.a, k.b);
        EXPECT_EQ(run(s).end, End::InputEnded) << k.what;
        EXPECT_EQ(rows_from(s, 1, 6), kHeading) << k.what;
        EXPECT_EQ(rows_from(s, 7, static_cast<int>(k.values.size())), k.values) << k.what;
        EXPECT_EQ(s.cell(1, 1).fg, 10) << k.what;
        EXPECT_EQ(s.cell(7, 3).fg, 10) << k.what;
        // The prompt directly follows the last value, on row 10 for three values, so finding it
        // there also proves that no extra value was printed.
        const int prompt = 7 + static_cast<int>(k.values.size());
        EXPECT_EQ(s.row(prompt), " Повторить деление (Да-1, Нет-0)?") << k.what;
        EXPECT_EQ(s.cell(prompt, 2).fg, 7) << k.what;
    }
}

// A remainder of exactly zero ends the ladder with the values found so far; the expected values are
// the continued fractions worked out by hand.
TEST(PolynomialDivision, VanishingRemainderEndsTheLadder) {
    struct Case {
        const char* what;
        std::string k;
        std::vector<std::string> a, b;
        std::vector<std::string> values;
    };
    // In the first case s^3+2s less s(s^2+1) leaves s, s^2+1 less s·s leaves 1, and s divided by 1
    // leaves 0. That makes three values where K = 3 could give four. The fourth case loses two,
    // because its second remainder is already zero.
    const Case cases[] = {
        {"(s^3+2s)/(s^2+1) = s + 1/(s + 1/s)", "3", {"1", "0", "2", "0"}, {"1", "0", "1"}, {"   1", "      1", "   1"}},
        {"(s^2+1)/s = s + 1/s", "2", {"1", "0", "1"}, {"1", "0"}, {" 1", "   1"}},
        {"3s/1", "1", {"3", "0"}, {"1"}, {"   3"}},
        {"(s^3+s)/s^2 = s + 1/s, ends one step early", "3", {"1", "0", "1", "0"}, {"1", "0", "0"}, {"   1", "      1"}},
        {"s^3/(s^2+1) = s + 1/(-s - 1/s)", "3", {"1", "0", "0", "0"}, {"1", "0", "1"}, {"   1", "     -1", "  -1"}},
    };
    for (const Case& k : cases) {
        Session s;
        enter(s, k.k, k.a, k.b);
        // Dividing by the vanished remainder would end in End::Fault with code 11, as a zero
        // divisor does in the next test. Reaching the repeat prompt shows that the ladder stopped
        // before that division.
        EXPECT_EQ(run(s).end, End::InputEnded) << k.what;
        EXPECT_EQ(rows_from(s, 1, 6), kHeading) << k.what;
        EXPECT_EQ(rows_from(s, 7, static_cast<int>(k.values.size())), k.values) << k.what;
        EXPECT_EQ(s.row(7 + static_cast<int>(k.values.size())), " Повторить деление (Да-1, Нет-0)?") << k.what;
    }
}

TEST(PolynomialDivision, ZeroDivisorStopsWith11AfterTheHeading) {
    struct Case { const char* what; std::string k; std::vector<std::string> a, b; };
    // The first denominator is the nonzero polynomial 1, but its B(1) is 0. The first quotient
    // divides by that leading coefficient as typed; the degree is not lowered to skip the zero.
    const Case cases[] = {
        {"zero leading denominator coefficient", "2", {"1", "2", "3"}, {"0", "1"}},
        {"zero denominator", "1", {"1", "2"}, {"0"}},
    };
    for (const Case& k : cases) {
        Session s;
        enter(s, k.k, k.a, k.b);
        const auto r = run(s);
        EXPECT_EQ(r.end, End::Fault) << k.what;
        EXPECT_EQ(r.code, 11) << k.what;
        EXPECT_EQ(rows_from(s, 1, 6), kHeading) << k.what;
        EXPECT_EQ(s.row(7), "") << k.what;  // no value, then the error stop line
        EXPECT_EQ(s.row(8), "Error 11  at pgm-ctr: 0") << k.what;
    }
}

TEST(PolynomialDivision, DegreeBeyondTheTables) {
    {
        // K = 11: every coefficient is asked, the heading shown, then the first quotient stops with 9
        Session s;
        // K = 11 takes twelve numerator and eleven denominator values. Too few would end the run
        // with InputEnded during entry, before the heading and the fault.
        std::vector<std::string> a(12, "1"), b(11, "1");
        enter(s, "11", a, b);
        const auto r = run(s);
        EXPECT_EQ(r.end, End::Fault);
        EXPECT_EQ(r.code, 9);
        EXPECT_EQ(rows_from(s, 1, 6), kHeading);
    }
    {
        Session s;
        // A(21) is still accepted, since the heading appears after all 43 coefficients. Together
        // with the K = 22 case this places the end of the numerator table between 21 and 22.
        std::vector<std::string> a(22, "1"), b(21, "1");
        enter(s, "21", a, b);
        const auto r = run(s);
        EXPECT_EQ(r.code, 9);
        EXPECT_EQ(rows_from(s, 1, 6), kHeading);
    }
    {
        // K = 22: A(22) is outside the numerator table, the stop comes once it is typed
        Session s;
        // The fault comes on the first coefficient, so the last answer stays unread. Having it
        // queued means a program that accepted A( 22 ) would go on to the next prompt and fail the
        // row checks.
        s.script.answers({"22", "1", "1"});
        const auto r = run(s);
        EXPECT_EQ(r.end, End::Fault);
        EXPECT_EQ(r.code, 9);
        EXPECT_EQ(s.row(9), "A( 22 )=? 1");
        EXPECT_EQ(s.row(11), "Error 9  at pgm-ctr: 0");
    }
}

TEST(PolynomialDivision, KBelowOneReturnsAtOnce) {
    // No coefficient is queued, so a program that went on to ask for one would give InputEnded
    // instead of Returned. Row 8 is where the numerator's title would appear.
    for (const char* k : {"0", "-1", ".9"}) {
        Session s;
        s.script.answer(k);
        EXPECT_EQ(run(s).end, End::Returned) << k;
        EXPECT_EQ(s.row(8), "") << k;
    }
}

TEST(PolynomialDivision, Repeat) {
    {
        Session s;
        enter(s, "1", {"3", "2"}, {"1"});
        // The prompt offers 1 and 0, yet 2 also repeats, while .99 below ends the program. The
        // answer is not matched against 1 exactly.
        s.script.answer("2");
        EXPECT_EQ(run(s).end, End::InputEnded);
        // Row 7 held the first value of the finished division, so the bare prompt shows that the
        // screen was redrawn and K is asked afresh.
        EXPECT_EQ(s.row(7), "Введите K=?");
    }
    for (const char* no : {"0", ".99"}) {
        Session s;
        enter(s, "1", {"3", "2"}, {"1"});
        s.script.answer(no);
        EXPECT_EQ(run(s).end, End::Returned) << no;
    }
}
