// Going back in a calculator: Up at the current prompt, an answer changed, Down over the later ones,
// must leave the same pages and screen as typing the changed answers straight away.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/menu.hpp"
#include "shell/scripted.hpp"

namespace going_back {

// One step of a dialogue: an answer (typed, then Enter), or the keys of a list or a key wait.
struct Move {
    std::string answer;
    std::vector<Key> keys = {};  // not empty: a list or a key wait
    bool entry() const { return keys.empty(); }
};
inline Move keys_of(std::vector<Key> k) { return Move{{}, std::move(k)}; }

struct Change {
    int ups;             // Up pressed this many times at the prompt after the last move
    std::string answer;  // the new answer there
};

struct Case {
    const char* name;
    Calculator calculator;
    std::vector<Move> moves;  // they end at an entry prompt
    std::vector<Change> changes;
};

inline void play_moves(Script& s, const std::vector<Move>& moves) {
    for (const Move& m : moves) {
        if (m.entry()) s.answer(m.answer);
        for (Key k : m.keys) s.key(k);
    }
}

struct Run {
    std::vector<std::string> pages;
    Machine machine;
};

inline Run play(Calculator calc, const std::function<void(Script&)>& keys) {
    Session s;
    keys(s.script);
    const auto r = s.run([calc](Console& con) { run_calculator(con, calc); });
    EXPECT_EQ(r.end, End::InputEnded);
    return Run{s.script.pages, s.con.machine()};
}

// The move that `ups` presses of Up lead back to: the ups-th entry before the end.
inline std::size_t target_of(const std::vector<Move>& moves, int ups) {
    std::size_t i = moves.size();
    for (int n = 0; n < ups;) {
        EXPECT_GT(i, 0u) << "fewer entries than Up presses";
        if (i == 0) return 0;
        if (moves[--i].entry()) ++n;
    }
    return i;
}

inline void check(const Case& c) {
    for (const Change& ch : c.changes) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(ch.ups) + " back");
        const std::size_t t = target_of(c.moves, ch.ups);
        std::vector<Move> direct = c.moves;
        direct[t].answer = ch.answer;
        const Run typed = play(c.calculator, [&](Script& s) { play_moves(s, direct); });
        const std::vector<Move> before(c.moves.begin(), c.moves.begin() + static_cast<long>(t));
        const std::size_t pages_before_target =
            play(c.calculator, [&](Script& s) { play_moves(s, before); }).pages.size();
        const std::size_t pages_at_end = play(c.calculator, [&](Script& s) { play_moves(s, c.moves); }).pages.size();

        const Run back = play(c.calculator, [&](Script& s) {
            play_moves(s, c.moves);
            s.key(keys::Up, ch.ups);
            s.key(keys::Esc).answer(ch.answer);
            // the later steps: entries are pre-filled (Down keeps them), lists stand at the choice
            // made before (Enter), key waits take any key
            for (std::size_t i = t + 1; i < c.moves.size(); ++i) s.key(c.moves[i].entry() ? keys::Down : keys::Enter);
        });
        // every Up leaves the page it was pressed on; then the pages are those of the direct run
        ASSERT_GE(back.pages.size(), pages_at_end + static_cast<std::size_t>(ch.ups));
        const std::vector<std::string> tail(back.pages.begin() + static_cast<long>(pages_at_end + ch.ups),
                                            back.pages.end());
        ASSERT_GE(typed.pages.size(), pages_before_target);
        const std::vector<std::string> want(typed.pages.begin() + static_cast<long>(pages_before_target),
                                            typed.pages.end());
        EXPECT_EQ(tail, want);
        EXPECT_EQ(back.machine.page_text(), typed.machine.page_text());
        EXPECT_TRUE(back.machine.cells == typed.machine.cells);
        EXPECT_TRUE(back.machine.plot.px == typed.machine.plot.px);
        EXPECT_EQ(back.machine.row, typed.machine.row);
        EXPECT_EQ(back.machine.col, typed.machine.col);
        EXPECT_EQ(back.machine.mode, typed.machine.mode);
    }
}

}  // namespace going_back
