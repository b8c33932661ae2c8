// Coil turns: whole turns rounded down, the shape advice, the wire that fits, and the stop when not
// even one turn is needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

const std::string kTurns = "Число витков W=";
const std::string kRatio = "Отношение    H/D=";
const std::string kAdvice = "( Рекомендуется выбрать 0.2<=H/D<=2 )";
const std::string kWire = "Диаметр провода с изоляцией  d=";
const std::string kMm = std::string("     0.400 мм ").substr(10);  // " мм "
const std::string kFirstPrompt = std::string(" диаметр намотки, (см) D=") + "?";
// One row lower than a seven-row box would put it: box on rows 1 to 8, an empty row, the sketch on
// 10 to 14, then the heading.
constexpr int kPromptRow = 16;
constexpr int kTurnsRow = 20;

Session::Result run(Session& s, const Answers& answers) { return play(s, lines::coil_turns, answers); }

}  // namespace

TEST(CoilTurns, FirstScreen) {
    Session s;
    run(s, {});
    EXPECT_EQ(s.row(1), "┌──────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(5), "│    1) при H/D=0.4 резистивное сопротивление катушки  │");
    EXPECT_EQ(s.row(8), "└──────────────────────────────────────────────────────┘");
    EXPECT_EQ(s.row(9), "");
    EXPECT_EQ(s.row(10), rtrim("                    <----- H ----->                     "));
    EXPECT_EQ(s.row(14), rtrim("                       W=?    d=?                       "));
    EXPECT_EQ(s.row(15), "Введите:");
    EXPECT_EQ(s.row(kPromptRow), kFirstPrompt);
    // The last column of the box's bottom row; two rows further down the sketch begins with a
    // background of its own.
    EXPECT_EQ(s.cell(8, 56).bg, 4);
    EXPECT_EQ(s.cell(10, 1).bg, 5);
    // Column 24 is the W of the sketch's bottom row.
    EXPECT_EQ(s.cell(14, 24).fg, 14);
    EXPECT_EQ(s.cell(kPromptRow, 2).fg, 7);
}

// The turns follow W = floor(10·sqrt(L·(H/D + 0.44)/D)). For D = 1, H = 3, L = 5 that is
// 10·sqrt(17.2) = 41.47, cut to 41. The wire is then 10·H/W in millimetres, taken from the whole
// turns: 30/41 = 0.732, where the uncut 41.47 would give 0.723.
TEST(CoilTurns, TurnsRatioAndWire) {
    struct Case {
        const char* d;
        const char* h;
        const char* l;
        const char* turns;
        // The ratio is printed plainly, with a blank for the sign and no zero before the point,
        // while the wire has a fixed field with three decimals.
        const char* ratio;
        // True when H/D is outside 0.2 to 2. Both bounds are inside, so exactly .2 and exactly 2
        // bring no advice.
        bool advice;
        const char* wire;
    };
    const Case cases[] = {
        {"2", "0.8", "9.524", " 20", " .4", false, "     0.400"},  // floor(20.0002)
        {"1", "3", "5", " 41", " 3", true, "     0.732"},          // floor(41.47): down, not nearest
        {"1", "0.1", "5", " 16", " .1", true, "     0.063"},
        {"1", "0.2", "5", " 17", " .2", false, "     0.118"},       // the advice bounds themselves
        {"1", "2", "5", " 34", " 2", false, "     0.588"},
    };
    for (const auto& c : cases) {
        Session s;
        const auto r = run(s, {c.d, c.h, c.l});
        SCOPED_TRACE(std::string("D=") + c.d + " H=" + c.h + " L=" + c.l);
        EXPECT_EQ(r.end, End::InputEnded);
        EXPECT_EQ(s.row(kTurnsRow - 1), "");
        EXPECT_EQ(s.row(kTurnsRow), kTurns + c.turns);
        // The advice shares the row with the ratio, so the wire stays on the same row whether it
        // is given or not.
        EXPECT_EQ(s.row(kTurnsRow + 1), kRatio + c.ratio + (c.advice ? " " + kAdvice : ""));
        EXPECT_EQ(s.row(kTurnsRow + 2), rtrim(kWire + c.wire + kMm));
        EXPECT_EQ(s.cell(kTurnsRow + 2, 1).fg, 10);
        // the repeat question follows at once
        EXPECT_EQ(s.row(kTurnsRow + 3), std::string(" Повторить (Да-1, Нет-0)") + "?");
        EXPECT_EQ(s.cell(kTurnsRow + 3, 2).fg, 7);
    }
}

// Here 10·sqrt(0.1·(0.1 + 0.44)/10) is 0.73, which is cut to 0 turns, and the wire's diameter
// would be 10·H/0.
TEST(CoilTurns, LessThanOneTurnStopsWithDivisionByZero) {
    Session s;
    const auto r = run(s, {"10", "1", "0.1"});
    EXPECT_EQ(r.end, End::Fault);
    EXPECT_EQ(r.code, 11);
    // The error message takes the row where the turns would stand. The next check confirms that no
    // part of the result was printed before the stop.
    EXPECT_EQ(s.row(kTurnsRow), "Error 11  at pgm-ctr: 0");
    EXPECT_EQ(s.screen().find(kTurns), std::string::npos);
}

// A zero or empty diameter leaves; a negative one, or a length or inductance that is not above 0,
// starts afresh. At the repeat question 0.5 and -1 both leave, so being nonzero is not enough for
// a yes.
TEST(CoilTurns, EntriesRestartOrReturn) {
    struct Case {
        std::vector<std::string> answers;
        bool returns;  // else: a fresh screen waits for the diameter
    };
    const Case cases[] = {
        {{"0"}, true},
        {{""}, true},
        {{"-2"}, false},
        {{"2", "0"}, false},
        {{"2", "-0.8"}, false},
        {{"2", "0.8", "0"}, false},
        {{"2", "0.8", "-9"}, false},
        {{"2", "0.8", "9.524", "1"}, false},
        {{"2", "0.8", "9.524", "0.5"}, true},
        {{"2", "0.8", "9.524", "-1"}, true},
    };
    for (const auto& c : cases) {
        Session s;
        const auto r = run(s, c.answers);
        SCOPED_TRACE(::testing::PrintToString(c.answers));
        // The same row is expected after a rejected entry and after a yes, since both begin again
        // from a cleared screen.
        EXPECT_TRUE(c.returns ? returned_to_menu(s, r) : restarted_at(s, r, kPromptRow, kFirstPrompt));
    }
}

TEST(CoilTurns, MenuLineFiveLeadsHereAndBack) {
    Session s;
    s.script.key(keys::Down, 5).key(keys::Enter).answer("0");
    run_menu_of(s, lines::program());
    EXPECT_TRUE(contains(s.transcript(), "│         Расчет числа витков в однослойной            │"));
    EXPECT_EQ(s.row(1), lines::program().title[0]);
    // Returning keeps the chosen line highlighted.
    EXPECT_EQ(highlighted(s), 5);
}
