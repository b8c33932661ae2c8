// Polynomial from its roots: the coefficient lines, the limits of K and the repeat prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

Session::Result run(Session& s) { return s.run(circuits::polynomial_from_roots); }

// A coefficient line: the value, then "при S^" at the next 14-column zone.
std::string coefficient(int j, const std::string& value) {
    // `value` brings its own sign column, as in " 1 +J* 0" or "-3 +J*-4", so nothing is inserted
    // after the equals sign.
    std::string left = " A( " + std::to_string(j) + " )=" + value;
    // The next zone is strictly beyond the text: 16 characters give (16/14 + 1)·14 = 28, and
    // exactly 14 would also give 28. The size is in bytes, which equals columns only while the
    // text is ASCII, so the padding has to come before the Cyrillic is appended.
    const std::size_t zone_start = (left.size() / 14 + 1) * 14;
    left.resize(zone_start, ' ');
    return left + "при S^ " + std::to_string(j);
}

}  // namespace

TEST(PolynomialFromRoots, HeaderAndPrompts) {
    Session s;
    // One root 3+4J gives S - 3 - 4J, hence the constant term -3 +J*-4 on row 14. The repeat
    // prompt gets no answer, which leaves the result on the screen.
    s.script.answers({"1", "3", "4"});
    run(s);
    EXPECT_EQ(s.row(1), "┌─────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(4), "│         S^K+...A(3)*S^3+A(2)*S^2+A(1)*S+A(0)        │");
    EXPECT_EQ(s.row(6), "│        по корням S1=X1+J*Y1, ... , SK=XK+J*YK       │");
    EXPECT_EQ(s.row(8), "└─────────────────────────────────────────────────────┘");
    EXPECT_EQ(s.cell(1, 1).fg, 15);
    EXPECT_EQ(s.cell(1, 1).bg, 2);
    EXPECT_EQ(s.row(9), "Введите количество корней K=? 1");
    EXPECT_EQ(s.cell(9, 1).bg, 0);
    EXPECT_EQ(s.row(10), " X( 1 )=? 3");
    EXPECT_EQ(s.row(11), " Y( 1 )=? 4");
    // One blank row closes each X and Y pair and another precedes the coefficients, which explains
    // the row formula in the next test.
    EXPECT_EQ(s.row(12), "");
    EXPECT_EQ(s.row(13), "");
    EXPECT_EQ(s.row(14), coefficient(0, "-3 +J*-4"));
    EXPECT_EQ(s.cell(14, 2).fg, 10);
    EXPECT_EQ(s.row(16), " Повторить (Да-1, Нет-0)?");
    EXPECT_EQ(s.cell(16, 2).fg, 7);
}

TEST(PolynomialFromRoots, Coefficients) {
    struct Case { const char* what; std::vector<const char*> roots; std::vector<std::string> values; };
    // Roots are listed flat as X1, Y1, X2, Y2 and values run from A(0) upwards. For 1+J, 2-J and
    // 3, the first two give S^2 - 3S + 3+J; multiplying by S - 3 gives S^3 - 6S^2 + (12+J)S - 9 -
    // 3J.
    const Case cases[] = {
        {"3+4J", {"3", "4"}, {"-3 +J*-4", " 1 +J* 0"}},
        {"1 and 2", {"1", "0", "2", "0"}, {" 2 +J* 0", "-3 +J* 0", " 1 +J* 0"}},
        {"J and -J", {"0", "1", "0", "-1"}, {" 1 +J* 0", " 0 +J* 0", " 1 +J* 0"}},
        {"-1 three times", {"-1", "0", "-1", "0", "-1", "0"}, {" 1 +J* 0", " 3 +J* 0", " 3 +J* 0", " 1 +J* 0"}},
        {"1+J, 2-J, 3", {"1", "1", "2", "-1", "3", "0"}, {"-9 +J*-3", " 12 +J* 1", "-6 +J* 0", " 1 +J* 0"}},
        {"0.5J and 2", {"0", ".5", "2", "0"}, {" 0 +J* 1", "-2 +J*-.5", " 1 +J* 0"}},
    };
    for (const Case& k : cases) {
        const int K = static_cast<int>(k.roots.size() / 2);
        Session s;
        s.script.answer(std::to_string(K));
        for (const char* v : k.roots) s.script.answer(v);
        EXPECT_EQ(run(s).end, End::InputEnded) << k.what;
        // Entry starts on row 10 and uses three rows per root, then one blank row follows. K = 3
        // puts A(0) on row 20 and A(3) on row 23.
        const int first = 10 + 3 * K + 1;
        for (int j = 0; j <= K; ++j)
            EXPECT_EQ(s.row(first + j), coefficient(j, k.values[static_cast<std::size_t>(j)])) << k.what;
    }
}

TEST(PolynomialFromRoots, KBelowOneReturnsAtOnce) {
    // Text that is not a number behaves like a K below 1. Row 10 would show the first X prompt if
    // the program had gone on.
    for (const char* k : {"0", "-2", ".5", "abc"}) {
        Session s;
        s.script.answer(k);
        EXPECT_EQ(run(s).end, End::Returned) << k;
        EXPECT_EQ(s.row(10), "") << k;
    }
}

TEST(PolynomialFromRoots, FractionalKActsAsItsWholePart) {
    Session s;
    s.script.answers({"2.7", "1", "0", "2", "0"});
    EXPECT_EQ(run(s).end, End::InputEnded);
    // Two roots put A(0) on row 10 + 3·2 + 1 = 17. InputEnded alone would not prove the
    // truncation, because a third root's prompt would run out of answers too.
    EXPECT_EQ(s.row(17), coefficient(0, " 2 +J* 0"));
    EXPECT_EQ(s.row(19), coefficient(2, " 1 +J* 0"));
}

TEST(PolynomialFromRoots, EleventhRootStopsWith9) {
    Session s;
    s.script.answer("11");
    for (int i = 1; i <= 10; ++i) s.script.answers({"1", "0"});
    s.script.answer("1");
    // This answer stays unread. It is queued so that the absence of the Y( 11 ) prompt comes from
    // the fault and not from the script running out.
    s.script.answer("0");
    const auto r = run(s);
    EXPECT_EQ(r.end, End::Fault);
    EXPECT_EQ(r.code, 9);
    // stopped once the real part was typed, before its imaginary part was asked
    const std::string t = s.transcript();
    EXPECT_TRUE(contains(t, " X( 11 )=? 1\n"));
    EXPECT_EQ(t.find(" Y( 11 )="), std::string::npos);
}

TEST(PolynomialFromRoots, Repeat) {
    for (const char* yes : {"1", "3"}) {
        Session s;
        s.script.answers({"1", "3", "4", yes});
        EXPECT_EQ(run(s).end, End::InputEnded) << yes;
        EXPECT_EQ(s.row(9), "Введите количество корней K=?") << yes;
        EXPECT_EQ(s.row(10), "") << yes;
    }
    // An empty answer counts as a refusal, and so does a fraction below 1, whereas 3 above repeats
    // just like 1.
    for (const char* no : {"0", ".5", ""}) {
        Session s;
        s.script.answers({"1", "3", "4", no});
        EXPECT_EQ(run(s).end, End::Returned) << no;
        EXPECT_EQ(s.con.machine().bg, 0);
    }
}

TEST(PolynomialFromRoots, LeadingCoefficientAfterAnotherRun) {
    // a second run with fewer roots: the top line reads 1 +J* 0, not a value of the longer run
    Session s;
    // The queue holds K = 3 with three pairs, 1 to repeat, then K = 1 with root 5+7J. The longer
    // run's A(1) is 12+J, so a leftover would be visible on row 15.
    s.script.answers({"3", "1", "1", "2", "-1", "3", "0", "1", "1", "5", "7"});
    run(s);
    EXPECT_EQ(s.row(14), coefficient(0, "-5 +J*-7"));
    EXPECT_EQ(s.row(15), coefficient(1, " 1 +J* 0"));
}
