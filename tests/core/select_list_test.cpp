// The selection list: drawing at its place, the highlight colours, key rules and wrap rules.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "shell/scripted.hpp"
#include "shell/select_list.hpp"

namespace {

constexpr SelectLine kRing[] = {
    SelectLine::entry(1, "  one   "),
    SelectLine::entry(2, "  two   "),
    SelectLine::entry(3, "  three "),
    SelectLine::entry(0, "  end   "),
};
// Entries 1, 2, 3, then 0: the ring of a list whose last entry is 0.
constexpr SelectList kRingList{kRing, 1, 0, 0, 3, {12, 1, true}, 0};

constexpr SelectLine kPlainRing[] = {
    SelectLine::entry(1, "  deg  "),
    SelectLine::entry(2, "  dms  "),
    SelectLine::entry(3, "  rad  "),
};
constexpr SelectList kPlainList{kPlainRing, 1, 3, 1, 3, {3, 1, true}, 0};

constexpr SelectLine kBox[] = {
    SelectLine::plain("+------+"),
    SelectLine::entry(1, "| go   |"),
    SelectLine::entry(0, "| quit |"),
    SelectLine::plain("+------+"),
};
constexpr SelectList kBoxList{kBox, 1, 0, 0, 1, {1, 1, false}, 1};

int choose_with(const SelectList& list, int start, const std::vector<Key>& keys) {
    Session s;
    for (Key k : keys) s.script.key(k);
    int chosen = -99;
    s.run([&](Console& c) { chosen = choose(c, list, start); });
    return chosen;
}

// A front-end that blots out one cell before it hands over each key: a redraw of the list restores it.
class Blotting : public Device {
public:
    Console* con = nullptr;
    std::deque<Key> keys;
    int row = 13, col = 3;
    Key wait_key(const Machine&) override {
        if (keys.empty()) throw InputEnded{};
        con->machine().cell(row, col).ch = U'#';
        const Key k = keys.front();
        keys.pop_front();
        return k;
    }
    void pause(const Machine&, double) override {}
    void exec(const Machine&, const std::string&) override {}
};

bool redrawn_after(Key key) {
    Blotting dev;
    Console con(dev);
    dev.con = &con;
    dev.keys = {key};
    try {
        choose(con, kRingList, 0);
    } catch (const InputEnded&) {
    }
    return con.machine().cell(13, 3).ch != U'#';
}

}  // namespace

TEST(SelectList, DrawsAtItsPlaceWithTheSelectionHighlighted) {
    Session s;
    s.run([](Console& c) {
        c.color(2, 4);
        c.locate(20, 30);
        draw(c, kRingList, 2);
    });
    // cursor to row 12, a line break: entries on rows 13 to 16
    EXPECT_EQ(s.row(12), "");
    EXPECT_EQ(s.row(13), "  one");
    EXPECT_EQ(s.row(14), "  two");
    EXPECT_EQ(s.row(16), "  end");
    for (int r = 13; r <= 16; ++r) {
        EXPECT_EQ(s.cell(r, 1).fg, 15) << "row " << r;
        EXPECT_EQ(s.cell(r, 8).bg, r == 14 ? 11 : 5) << "row " << r;
    }
    // after the list: colours 7 on 0 and one more line break
    EXPECT_EQ(s.con.machine().fg, 7);
    EXPECT_EQ(s.con.machine().bg, 0);
    EXPECT_EQ(s.con.machine().row, 18);
    EXPECT_EQ(s.con.machine().col, 1);
}

TEST(SelectList, PlainLinesTakeTheUnselectedColours) {
    Session s;
    s.run([](Console& c) { draw(c, kBoxList, 0); });
    EXPECT_EQ(s.row(1), "+------+");
    EXPECT_EQ(s.cell(1, 1).bg, 5);
    EXPECT_EQ(s.cell(2, 1).bg, 5);
    EXPECT_EQ(s.cell(3, 1).bg, 11);
    EXPECT_EQ(s.cell(4, 1).bg, 5);
    // the gap line, then 7 on 0 and the closing break
    EXPECT_EQ(s.con.machine().row, 7);
}

TEST(SelectList, KeysAndWrapRules) {
    struct Case {
        const SelectList* list;
        int start;
        std::vector<Key> keys;
        int chosen;
    };
    const Case cases[] = {
        {&kRingList, 0, {keys::Enter}, 0},
        {&kRingList, 0, {keys::Down, keys::Enter}, 1},            // last entry wraps to the first
        {&kRingList, 1, {keys::Up, keys::Enter}, 0},              // first wraps to the last
        {&kRingList, 0, {keys::Up, keys::Enter}, 3},              // below 0 becomes 3
        {&kRingList, 3, {keys::Down, keys::Enter}, 0},            // above 3 becomes 0
        {&kRingList, 0, {keys::Down, keys::Down, keys::Down, keys::Down, keys::Enter}, 0},
        {&kRingList, 2, {keys::Home, keys::Enter}, 1},
        {&kRingList, 2, {keys::PgUp, keys::Enter}, 1},
        {&kRingList, 2, {keys::End, keys::Enter}, 0},
        {&kRingList, 2, {keys::PgDn, keys::Enter}, 0},
        {&kRingList, 2, {keys::Esc, Key::chr('a'), Key::chr(' '), keys::Left, keys::F(1), keys::Down, keys::Enter}, 2},
        {&kPlainList, 1, {keys::Up, keys::Enter}, 3},
        {&kPlainList, 3, {keys::Down, keys::Enter}, 1},
        {&kPlainList, 1, {keys::End, keys::Enter}, 3},
        {&kPlainList, 3, {keys::Home, keys::Enter}, 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(choose_with(*k.list, k.start, k.keys), k.chosen)
            << "start " << k.start << ", " << k.keys.size() << " keys";
}

TEST(SelectList, OnlyExtendedKeysRedraw) {
    EXPECT_TRUE(redrawn_after(keys::Down));
    EXPECT_TRUE(redrawn_after(keys::F(5)));  // nothing changes, the list is drawn again all the same
    EXPECT_FALSE(redrawn_after(keys::Esc));
    EXPECT_FALSE(redrawn_after(Key::chr('x')));
}

TEST(SelectList, RedrawMovesTheHighlight) {
    Session s;
    s.script.key(keys::Down).key(keys::Down);
    s.run([](Console& c) { choose(c, kRingList, 0); });
    EXPECT_EQ(s.cell(14, 1).bg, 11);
    EXPECT_EQ(s.cell(13, 1).bg, 5);
    EXPECT_EQ(s.cell(16, 1).bg, 5);
}
