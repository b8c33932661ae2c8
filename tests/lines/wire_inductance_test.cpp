// Straight wire inductance: the result line with its tab stop and picture, and where each entry leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

const std::string kLabel = "Индуктивность проводника";
// The picture ######.### is ten single-byte characters, so cutting ten bytes leaves the unit whole
// although its letters take two bytes each.
const std::string kUnit = std::string("######.### нГн ").substr(10);  // " нГн "
const std::string kFirstPrompt = std::string(" диаметр проводника, (мм) d=") + "?";
constexpr int kPromptRow = 18;
constexpr int kResultRow = 21;

// Once the answers run out the session ends at the open prompt, leaving that screen in s for the
// checks.
Session::Result run(Session& s, const Answers& answers) { return play(s, lines::wire_inductance, answers); }

}  // namespace

TEST(WireInductance, FirstScreen) {
    Session s;
    run(s, {});
    EXPECT_EQ(s.row(1), "┌──────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(7), "│  выводов СВЧ диодов, транзисторов и других приборов. │");
    EXPECT_EQ(s.row(9), "└──────────────────────────────────────────────────────┘");
    EXPECT_EQ(s.row(10), "");
    EXPECT_EQ(s.row(11), rtrim("            <---------- H ----------->                  "));
    EXPECT_EQ(s.row(15), rtrim("               d < H  и  H < Lв/10                      "));
    EXPECT_EQ(s.row(16), "");
    EXPECT_EQ(s.row(17), "Введите:");
    EXPECT_EQ(s.row(kPromptRow), kFirstPrompt);
    // The title box has background 4 down to row 9 and the schematic background 5 through column
    // 56 of row 15; row 16 must be back to 0, so neither colour runs on below.
    EXPECT_EQ(s.cell(9, 1).bg, 4);
    EXPECT_EQ(s.cell(15, 56).fg, 14);
    EXPECT_EQ(s.cell(15, 56).bg, 5);
    EXPECT_EQ(s.cell(16, 1).bg, 0);
}

TEST(WireInductance, ResultAtTabStopThroughPicture) {
    struct Case {
        const char* d;
        const char* h;
        std::string field;
    };
    // The values agree with L = 0.2*H*(ln(4*H/d) - 1 + d/(2*H)). For d=0.5 and H=10 that is
    // 2*(4.382 - 1 + 0.025) = 6.814, padded to the ten places of the picture. The third has seven
    // digits before the point where the picture has six, so it is printed in full behind a % sign.
    const Case cases[] = {
        {"0.5", "10", "     6.814"},
        {"1", "1.5", "     0.338"},
        {"1", "1000000", "%2840361.083816833 "},  // about 2.84 million: wider than the picture
    };
    for (const auto& c : cases) {
        Session s;
        const auto r = run(s, {c.d, c.h});
        SCOPED_TRACE(std::string("d=") + c.d + " H=" + c.h);
        EXPECT_EQ(r.end, End::InputEnded);
        EXPECT_EQ(s.row(kResultRow - 1), "");
        // the label ends in column 24; the tab goes on to the stop at column 33
        EXPECT_EQ(s.row(kResultRow), rtrim(kLabel + std::string(8, ' ') + "L=" + c.field + kUnit));
        // Cells count characters, not bytes, so this pins the tab stop itself whatever the length
        // of the label in UTF-8.
        EXPECT_EQ(s.cell(kResultRow, 33).ch, U'L');
        EXPECT_EQ(s.cell(kResultRow, 1).fg, 10);
        EXPECT_EQ(s.row(kResultRow + 1), "");
        EXPECT_EQ(s.row(kResultRow + 2), std::string(" Повторить (Да-1, Нет-0)") + "?");
        // The result's colour 10 must not leak into the prompt.
        EXPECT_EQ(s.cell(kResultRow + 2, 2).fg, 7);
    }
}

TEST(WireInductance, EntriesRestartOrReturn) {
    struct Case {
        std::vector<std::string> answers;
        bool returns;  // else: a fresh screen waits for the diameter
    };
    // A diameter or length that is not positive returns to the menu, and so does text that is no
    // number. A length not greater than the diameter, equality included, asks again from the
    // start. At the repeat prompt 1 restarts, while .5 is below 1 and counts as no.
    const Case cases[] = {
        {{"0"}, true},
        {{"-0.5"}, true},
        {{"wire"}, true},
        {{"0.5", "0"}, true},
        {{"0.5", "-10"}, true},
        {{"1", "1"}, false},  // the wire must be longer than thick
        {{"1", "0.5"}, false},
        {{"0.5", "10", "1"}, false},
        {{"0.5", "10", "0"}, true},
        {{"0.5", "10", ".5"}, true},
    };
    for (const auto& c : cases) {
        Session s;
        const auto r = run(s, c.answers);
        SCOPED_TRACE(::testing::PrintToString(c.answers));
        // Both outcomes are checked through one expression, so the trace above is what tells which
        // answers failed.
        EXPECT_TRUE(c.returns ? returned_to_menu(s, r) : restarted_at(s, r, kPromptRow, kFirstPrompt));
    }
}

TEST(WireInductance, MenuLineFourteenLeadsHereAndBack) {
    Session s;
    s.script.key(keys::Up, 3).key(keys::Enter).answer("0");
    run_menu_of(s, lines::program());
    // The return has already redrawn the menu over the calculator's screen, so its title can only
    // be found in the transcript.
    EXPECT_TRUE(contains(s.transcript(), "│      прямолинейного проводника круглого сечения      │"));
    EXPECT_EQ(s.row(1), lines::program().title[0]);
    // The menu comes back with the line it was left from highlighted, not with its opening choice.
    EXPECT_EQ(highlighted(s), 14);
}
