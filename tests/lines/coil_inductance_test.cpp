// Coil inductance: the first screen, the result through its picture, and where each entry leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

const std::string kLabel = "Индуктивность катушки L=";
// substr counts bytes. The ten cut off are five blanks and the five characters of the number, one
// byte each, so no Cyrillic letter is split.
const std::string kUnit = std::string("     0.694 мкГн ").substr(10);  // " мкГн "
const std::string kFirstPrompt = std::string(" диаметр намотки, (см) D=") + "?";
constexpr int kPromptRow = 15;  // the diameter prompt of a fresh screen
constexpr int kResultRow = 19;

// With an empty answer list the run stops at the first prompt, which leaves the opening screen in
// place to be examined.
Session::Result run(Session& s, const Answers& answers) { return play(s, lines::coil_inductance, answers); }

}  // namespace

TEST(CoilInductance, FirstScreen) {
    Session s;
    run(s, {});
    EXPECT_EQ(s.row(1), "┌──────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(3), "│            Расчет индуктивности однослойной          │");
    EXPECT_EQ(s.row(8), "");
    // Rows read from the screen come without trailing blanks, so expected text that ends in blanks
    // is trimmed the same way.
    EXPECT_EQ(s.row(10), rtrim("           ┌─────┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬─────┐  L=?             "));
    EXPECT_EQ(s.row(13), rtrim("                       W                                "));
    EXPECT_EQ(s.row(14), "Введите:");
    EXPECT_EQ(s.row(kPromptRow), kFirstPrompt);
    EXPECT_EQ(s.cell(1, 1).fg, 15);
    EXPECT_EQ(s.cell(1, 1).bg, 4);
    // Row 8 is the uncoloured gap between the box and the sketch. The sketch's own background then
    // runs to column 56 and stops there.
    EXPECT_EQ(s.cell(8, 56).bg, 0);
    EXPECT_EQ(s.cell(9, 56).fg, 14);
    EXPECT_EQ(s.cell(13, 56).bg, 5);
    EXPECT_EQ(s.cell(13, 57).bg, 0);
    EXPECT_EQ(s.cell(kPromptRow, 2).fg, 7);
}

// The expected values follow L = D·(W/10)²/(H/D + 0.44). For D = 1, H = 1, W = 10 that is 1/1.44 =
// 0.694. With 10.5 turns it is 1.1025/1.44 = 0.766, where whole turns would have given 0.694 or
// 0.840.
TEST(CoilInductance, ResultThroughPicture) {
    struct Case {
        const char* d;
        const char* h;
        const char* w;
        // The number as printed, leading blanks included, so the width of the field is checked
        // along with its digits. A value too large for the field comes with a percent sign and all
        // its digits.
        std::string field;
    };
    const Case cases[] = {
        {"1", "1", "10", "     0.694"},        // 1 / 1.44
        {"2", "0.8", "20", "     9.524"},      // H/D = 0.4: 8 / 0.84
        {"1", "1", "10.5", "     0.766"},      // a fractional turn count is taken as it is
        {"100", "1", "1000", "%2222222.222222222 "},  // a million microhenry and more: "%" form
    };
    for (const auto& c : cases) {
        Session s;
        const auto r = run(s, {c.d, c.h, c.w});
        SCOPED_TRACE(std::string("D=") + c.d + " H=" + c.h + " W=" + c.w);
        EXPECT_EQ(r.end, End::InputEnded);
        // The result stands between two empty rows, and the repeat question comes after the
        // second.
        EXPECT_EQ(s.row(kResultRow - 1), "");
        EXPECT_EQ(s.row(kResultRow), rtrim(kLabel + c.field + kUnit));
        EXPECT_EQ(s.cell(kResultRow, 1).fg, 10);
        EXPECT_EQ(s.cell(kResultRow, 1).bg, 0);
        EXPECT_EQ(s.row(kResultRow + 1), "");
        EXPECT_EQ(s.row(kResultRow + 2), std::string(" Повторить (Да-1, Нет-0)") + "?");
        EXPECT_EQ(s.cell(kResultRow + 2, 2).fg, 7);
    }
}

// A diameter of 0 is the way out, while a negative one starts the screen afresh. For the length
// and the turns 0 and negative values both start afresh, so 0 leads out at the first entry but not
// at the later two.
TEST(CoilInductance, EntriesRestartOrReturn) {
    struct Case {
        std::vector<std::string> answers;
        bool returns;  // else: a fresh screen waits for the diameter
    };
    const Case cases[] = {
        {{"0"}, true},
        {{"abc"}, true},  // not a number reads as 0
        {{"-1"}, false},
        {{"1", "0"}, false},
        {{"1", "-2"}, false},
        {{"1", "1", "0"}, false},
        {{"1", "1", "-10"}, false},
        {{"1", "1", "10", "1"}, false},  // yes: at least 1
        {{"1", "1", "10", "2"}, false},
        {{"1", "1", "10", "0.9"}, true},
        {{"1", "1", "10", "0"}, true},
        {{"1", "1", "10", ""}, true},
    };
    for (const auto& c : cases) {
        Session s;
        const auto r = run(s, c.answers);
        SCOPED_TRACE(::testing::PrintToString(c.answers));
        // A restart must show the diameter prompt on its usual row, which tells a cleared screen
        // from a prompt repeated further down.
        EXPECT_TRUE(c.returns ? returned_to_menu(s, r) : restarted_at(s, r, kPromptRow, kFirstPrompt));
    }
}

TEST(CoilInductance, MenuLineFourLeadsHereAndBack) {
    Session s;
    // The four steps are counted from the first menu line, numbered 0. The answer 0 to the
    // diameter then leaves the calculator.
    s.script.key(keys::Down, 4).key(keys::Enter).answer("0");
    run_menu_of(s, lines::program());
    // By now the menu is back on the screen, so the calculator's title has to be looked for in the
    // transcript.
    EXPECT_TRUE(contains(s.transcript(), "│            Расчет индуктивности однослойной          │"));
    EXPECT_EQ(s.row(1), lines::program().title[0]);
    // The highlight is on the line that was chosen, not back at the top.
    EXPECT_EQ(highlighted(s), 4);
    EXPECT_EQ(s.cell(6 + 3, 1).bg, 5);
}
