// The menu shell of circuits: drawing, the key ring, redraw rules and the return from a calculator.
#include <gtest/gtest.h>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

Session::Result run_menu_with(Session& s) { return run_menu_of(s, circuits::program()); }

}  // namespace

TEST(CircuitsMenu, FirstScreen) {
    Session s;
    run_menu_with(s);
    EXPECT_EQ(s.row(1), "╔═════════════════════════════════════════════════════════╗");
    EXPECT_EQ(s.row(2), "║                        Ливарнск                         ║");
    EXPECT_EQ(s.row(4), "║            Курсовое проектирование часть 1              ║");
    EXPECT_EQ(s.row(6), "╔═════════════════════════════════════════════════════════╗");
    EXPECT_EQ(s.row(17), "   Сложение  комплексных матриц");
    EXPECT_EQ(s.row(23), "   Выход");
    EXPECT_EQ(s.row(24), "╚═════════════════════════════════════════════════════════╝");
    EXPECT_EQ(s.row(25), "");
    EXPECT_EQ(highlighted(s), 0);
    // title light green on blue, lines white on magenta, highlight white on cyan (11)
    EXPECT_EQ(s.cell(1, 1).fg, 10);
    EXPECT_EQ(s.cell(1, 1).bg, 1);
    EXPECT_EQ(s.cell(7, 59).fg, 15);
    EXPECT_EQ(s.cell(7, 59).bg, 5);
    EXPECT_EQ(s.cell(23, 1).fg, 15);
    // columns 60-80 are never written: they keep the black of the first clear
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.cell(r, 60).bg, 0) << "row " << r;
    // row 24 is written without a line break: the cursor rests after it
    EXPECT_EQ(s.con.machine().row, 24);
    EXPECT_EQ(s.con.machine().col, 60);
    EXPECT_EQ(s.con.machine().fg, 7);
    EXPECT_EQ(s.con.machine().bg, 0);
}

TEST(CircuitsMenu, KeyRing) {
    struct Case { std::vector<Key> keys; int line; };
    const Case cases[] = {
        {{keys::Down}, 1},
        {{keys::Up}, 16},
        {{keys::Up, keys::Up}, 15},
        {{keys::Up, keys::Down}, 0},
        {{keys::Down, keys::Up}, 0},
        {{keys::Home}, 1},
        {{keys::PgUp}, 1},
        {{keys::Down, keys::Down, keys::End}, 0},
        {{keys::Down, keys::PgDn}, 0},
        {{keys::Up, keys::Down, keys::Down}, 1},
        {{keys::Down, keys::Left, keys::Right, keys::F(1), keys::Insert}, 1},
        {{keys::Down, keys::Esc, Key::chr('a'), Key::chr(' '), Key::chr('7')}, 1},
        {{keys::Down, keys::AltRightBracket}, 0},  // circuits only: extended code 27 goes to "Выход"
    };
    for (const auto& k : cases) {
        Session s;
        for (Key key : k.keys) s.script.key(key);
        run_menu_with(s);
        EXPECT_EQ(highlighted(s), k.line);
    }
}

TEST(CircuitsMenu, OrdinaryKeysDoNotRedrawExtendedKeysDo) {
    // Spoil a cell the menu writes, then see whether the next key repaints it.
    struct Case { Key key; bool redraw; };
    for (Case k : {Case{keys::Esc, false}, Case{Key::chr('q'), false}, Case{Key::chr(' '), false},
                   Case{keys::Left, true}, Case{keys::F(5), true}}) {
        Session s;
        s.script.key(k.key);
        // the first wait draws the menu; spoil row 10 before the key is taken
        struct Spoiler : Device {
            Script& inner;
            bool spoiled = false;
            explicit Spoiler(Script& s) : inner(s) {}
            Key wait_key(const Machine& m) override {
                if (!spoiled) {
                    const_cast<Machine&>(m).cell(10, 5).ch = U'#';
                    spoiled = true;
                }
                return inner.wait_key(m);
            }
            void pause(const Machine& m, double t) override { inner.pause(m, t); }
            void exec(const Machine& m, const std::string& p) override { inner.exec(m, p); }
        } spoiler(s.script);
        Console con(spoiler);
        try {
            run_menu(con, circuits::program());
        } catch (const InputEnded&) {
        }
        EXPECT_EQ(con.machine().cell(10, 5).ch == U'#', !k.redraw);
    }
}

TEST(CircuitsMenu, EnterOnExitStartsTheLauncher) {
    Session s;
    s.script.key(keys::Enter);
    EXPECT_EQ(run_menu_with(s).end, End::Launched);
    EXPECT_EQ(s.script.launched, "./trasn.exe");
}

TEST(CircuitsMenu, ReturnFromACalculatorHighlightsItsLine) {
    Program p = circuits::program();
    p.calculators[6] = [](Console& c) {
        c.color(14, 5);
        c.cls();
        c.print("inside");
        c.color(7, 0);
    };
    Session s;
    for (int i = 0; i < 7; ++i) s.script.key(keys::Down);
    s.script.key(keys::Enter);
    run_menu_of(s, p);
    EXPECT_EQ(highlighted(s), 7);
    EXPECT_EQ(s.cell(25, 80).bg, 0);  // cleared black before the redraw
    ASSERT_FALSE(s.script.pages.empty());
    EXPECT_EQ(s.script.pages.back().substr(0, 6), "inside");
}
