// The menu shell of lines: its own texts, and no extended-27 rule.
#include <gtest/gtest.h>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

using namespace calculator_test;

TEST(LinesMenu, TitleSitsOneColumnFurtherRight) {
    Session s;
    run_menu_of(s, lines::program());
    EXPECT_EQ(s.row(2), "║                         Ливарнск                        ║");
    EXPECT_EQ(s.row(3), "║                          Дормеза                        ║");
    EXPECT_EQ(s.row(4), "║             Курсовое проектирование часть 2             ║");
    EXPECT_EQ(s.row(9), "   Расчет длины волны в  микрополосковой линии");
    EXPECT_EQ(highlighted(s), 0);
}

// Down takes the highlight from 0 to 1; the Alt key after it must leave it there and row 23 on
// background 5.
TEST(LinesMenu, ExtendedCode27ChangesNothing) {
    Session s;
    s.script.key(keys::Down).key(keys::AltRightBracket);
    run_menu_of(s, lines::program());
    EXPECT_EQ(highlighted(s), 1);
    EXPECT_EQ(s.cell(23, 1).bg, 5);
}
