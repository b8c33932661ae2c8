// Series reversion: known reversions on screen, the count checks, and the full-size tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "lines/series_reversion.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

const std::string kCountPrompt = std::string(" Введите (N>1) N=") + "?";
const std::string kResults = "Коэффициенты обращенного степенного ряда";
const std::string kRepeat = std::string(" Повторить (Да-1, Нет-0)") + "?";
constexpr int kCountRow = 7;

Session::Result run(Session& s, const Answers& answers) { return play(s, lines::series_reversion, answers); }

}  // namespace

TEST(SeriesReversion, KnownReversions) {
    struct Case {
        std::vector<std::string> answers;
        std::vector<std::string> rows;  // from the count prompt on
    };
    const Case cases[] = {
        // Y = X + X^2: the signed Catalan numbers
        {{"6", "1", "0", "0", "0", "0"},
         {"A( 2 )=? 1", "A( 3 )=? 0", "A( 4 )=? 0", "A( 5 )=? 0", "A( 6 )=? 0", "", kResults,
          "B( 1 )= 1", "B( 2 )=-1", "B( 3 )= 2", "B( 4 )=-5", "B( 5 )= 14", "B( 6 )=-42"}},
        // nothing to revert: no coefficient is asked for
        {{"1"}, {"", kResults, "B( 1 )= 1"}},
        // Y = X + X^3
        {{"3", "0", "1"}, {"A( 2 )=? 0", "A( 3 )=? 1", "", kResults, "B( 1 )= 1", "B( 2 )= 0", "B( 3 )=-1"}},
        // a fractional count acts as its whole part
        {{"2.9", "1"}, {"A( 2 )=? 1", "", kResults, "B( 1 )= 1", "B( 2 )=-1"}},
        // Y = X + X^2/2: B(3) = 2·(1/2)^2 = .5
        {{"3", ".5", "0"}, {"A( 2 )=? .5", "A( 3 )=? 0", "", kResults, "B( 1 )= 1", "B( 2 )=-.5", "B( 3 )= .5"}},
    };
    for (const auto& c : cases) {
        Session s;
        const auto r = run(s, c.answers);
        SCOPED_TRACE(::testing::PrintToString(c.answers));
        EXPECT_EQ(r.end, End::InputEnded);
        EXPECT_EQ(s.row(kCountRow), kCountPrompt + " " + c.answers[0]);
        int row = kCountRow + 1;
        for (const auto& text : c.rows) EXPECT_EQ(s.row(row++), text) << "row " << row - 1;
        EXPECT_EQ(s.cell(row - 1, 1).fg, 10);
        EXPECT_EQ(s.row(row++), "");
        EXPECT_EQ(s.row(row), kRepeat);
        EXPECT_EQ(s.cell(row, 2).fg, 7);
    }
}

TEST(SeriesReversion, FirstScreen) {
    Session s;
    run(s, {});
    EXPECT_EQ(s.row(1), "┌──────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(5), "│  X=B(1)*Y+B(2)*Y^2+...+A(N)*Y^N+...                  │");
    EXPECT_EQ(s.row(6), "└──────────────────────────────────────────────────────┘");
    EXPECT_EQ(s.cell(6, 56).bg, 4);
    EXPECT_EQ(s.cell(6, 57).bg, 0);
    EXPECT_EQ(s.row(kCountRow), kCountPrompt);
    EXPECT_EQ(s.cell(kCountRow, 2).fg, 7);
}

TEST(SeriesReversion, CountAndRepeatAnswers) {
    struct Case {
        std::vector<std::string> answers;
        bool returns;  // else: a fresh screen waits for the count
    };
    const Case cases[] = {
        {{"0"}, true},
        {{"x"}, true},
        {{"-3"}, false},
        {{"0.5"}, false},
        {{"101"}, false},  // more terms than the tables hold
        {{"1", "1"}, false},
        {{"1", "0.99"}, true},
        {{"1", "0"}, true},
    };
    for (const auto& c : cases) {
        Session s;
        const auto r = run(s, c.answers);
        SCOPED_TRACE(::testing::PrintToString(c.answers));
        EXPECT_TRUE(c.returns ? returned_to_menu(s, r) : restarted_at(s, r, kCountRow, kCountPrompt));
    }
}

TEST(SeriesReversion, FullTablesOnScreen) {
    Session s;
    std::vector<std::string> answers{"100", "1"};
    answers.resize(100);  // A(3) to A(100) empty: 0
    const auto r = run(s, answers);
    EXPECT_EQ(r.end, End::InputEnded);
    // -C(97), C(98), -C(99), as the passes round them in the last digits
    EXPECT_EQ(s.row(21), "B( 98 )=-1.465792935612959E+055");
    EXPECT_EQ(s.row(22), "B( 99 )= 5.77433580696014E+055");
    EXPECT_EQ(s.row(23), "B( 100 )=-2.275088307942295E+056");
    EXPECT_EQ(s.row(25), kRepeat);
}

// Y = X + X^2 reverts to B(n) = (-1)^(n-1)·C(n-1), the Catalan numbers, up to the last table entry.
TEST(SeriesReversion, CatalanUpToCapacity) {
    lines::Series a;
    a(2) = 1;
    const lines::Series b = lines::revert_series(a, lines::kMaxTerms);
    double catalan = 1;  // C(0)
    for (int n = 1; n <= lines::kMaxTerms; ++n) {
        const double expected = (n % 2 == 1 ? 1 : -1) * catalan;
        EXPECT_NEAR(b(n).value(), expected, std::abs(expected) * 1e-13) << "B(" << n << ")";
        catalan = catalan * 2 * (2 * (n - 1) + 1) / (n + 1);  // C(n) from C(n-1)
    }
    EXPECT_EQ(b(0).value(), 0);
}

TEST(SeriesReversion, MenuLineSevenLeadsHereAndBack) {
    Session s;
    s.script.key(keys::Down, 7).key(keys::Enter).answer("0");
    run_menu_of(s, lines::program());
    EXPECT_TRUE(contains(s.transcript(), "│              Обращение степенного ряда               │"));
    EXPECT_EQ(s.row(1), lines::program().title[0]);
    EXPECT_EQ(highlighted(s), 7);
}
