// The reference tables: two screens, alternating row colours, any key moves on.
#include <gtest/gtest.h>

#include <string>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// The background of rows 1-24 of each table.
constexpr int kWaveguideBg[24] = {4, 4, 4, 4, 4, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 3};
// Three heading rows, then 3 and 2 alternate from row 4 without a break down to the bottom frame
// on row 24. The waveguide table differs: it has five heading rows, starts with 2, and its frame
// repeats the 3 of row 23.
constexpr int kDielectricBg[24] = {4, 4, 4, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3};

// The array reference fixes the length at 24, so a shorter table of colours does not compile.
// Screen rows count from 1 and the array from 0, hence r - 1. Columns 1 and 56 are the two edges
// of the table; column 57 and row 25 lie outside and must stay on background 0.
void expect_table_colours(const Session& s, const int (&bg)[24]) {
    for (int r = 1; r <= 24; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(s.cell(r, 1).fg, 15);
        EXPECT_EQ(s.cell(r, 1).bg, bg[r - 1]);
        EXPECT_EQ(s.cell(r, 56).bg, bg[r - 1]);
        EXPECT_EQ(s.cell(r, 57).bg, 0);
    }
    EXPECT_EQ(s.row(25), "");
    EXPECT_EQ(s.cell(25, 1).bg, 0);
}

// The bottom frame ends with no line break: the cursor waits right after it.
void expect_cursor_after_bottom_frame(const Session& s) {
    EXPECT_EQ(s.con.machine().row, 24);
    EXPECT_EQ(s.con.machine().col, 57);
    EXPECT_EQ(s.con.machine().fg, 7);
    EXPECT_EQ(s.con.machine().bg, 0);
}

// No key is scripted, so the run ends while the first table waits for one, and that table is what
// the screen still shows.
TEST(LinesReferenceTables, WaveguidesFirst) {
    Session s;
    const auto r = s.run(lines::reference_tables);
    EXPECT_EQ(r.end, End::InputEnded);
    EXPECT_EQ(s.row(1), "┌──────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(5), "│             (axb), мм                    ГГц         │");
    EXPECT_EQ(s.row(6), "│             1,6 x 0,8              118,1  - 178,4    │");
    EXPECT_EQ(s.row(23), "│             110 x 55                 1,72 -   2,59   │");
    EXPECT_EQ(s.row(24), "└──────────────────────────────────────────────────────┘");
    expect_table_colours(s, kWaveguideBg);
    expect_cursor_after_bottom_frame(s);
}

// One key replaces the first table, which becomes the single recorded page, and the run then ends
// waiting at the second.
TEST(LinesReferenceTables, DielectricsAfterAKey) {
    Session s;
    s.script.key(Key::chr(U'x'));
    s.run(lines::reference_tables);
    ASSERT_EQ(s.script.pages.size(), 1u);
    EXPECT_EQ(s.row(2), "│        Диэлектрическая проницаемость материала Er    │");
    EXPECT_EQ(s.row(3), "│      Материал                            Еr          │");  // Cyrillic Е, Latin r
    EXPECT_EQ(s.row(5), "│             Воздух                       1,0         │");
    EXPECT_EQ(s.row(23), "│     Кордельно-стирофлексная               1,19       │");
    EXPECT_EQ(s.row(24), "└──────────────────────────────────────────────────────┘");
    expect_table_colours(s, kDielectricBg);
    expect_cursor_after_bottom_frame(s);
}

// The list mixes character keys with extended ones, which carry a scan code instead. Each is sent
// twice, once per table; exactly two waits show that no press was skipped and no further one asked
// for.
TEST(LinesReferenceTables, AnyKeyMovesOn) {
    const Key kKeys[] = {Key::chr(U'x'), keys::Enter, keys::Esc, Key::chr(U' '), keys::F(1), keys::Down,
                         keys::Left};
    for (const Key k : kKeys) {
        // Names the failing key by its scan code or its character code, whichever it has.
        SCOPED_TRACE(k.extended() ? "scan " + std::to_string(k.scan) : "char " + std::to_string(k.ch));
        Session s;
        s.script.key(k, 2);
        EXPECT_EQ(s.run(lines::reference_tables).end, End::Returned);
        EXPECT_EQ(s.script.waits, 2);
    }
}

TEST(LinesReferenceTables, MenuLineTenOpensItAndKeepsTheHighlight) {
    Session s;
    s.script.key(keys::Home).key(keys::Down, 9).key(keys::Enter).key(keys::Enter, 2);
    run_menu_of(s, lines::program());
    ASSERT_GE(s.script.pages.size(), 3u);
    EXPECT_TRUE(contains(s.script.pages[1], "│      Размеры прямоугольных волноводов принятые в     │"));
    EXPECT_TRUE(contains(s.script.pages[2], "│        Диэлектрическая проницаемость материала Er    │"));
    EXPECT_EQ(highlighted(s), 10);
}

}  // namespace
