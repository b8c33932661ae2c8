// The rows that scroll off the screen: kept in the machine, written once in transcripts, shown by
// the scrollback view; and the pictures of pages taken when a plot is complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "shell/page_pictures.hpp"
#include "shell/plot.hpp"
#include "shell/render.hpp"
#include "shell/scripted.hpp"
#include "shell/scrollback.hpp"
#include "shell/transcript.hpp"
#include "tests/support/png_file.hpp"

namespace fs = std::filesystem;

namespace {

// Lines "line 1" ... "line n", each with a line break: after n > 24 the first n - 24 have scrolled off.
void lines(Console& c, int from, int to) {
    for (int k = from; k <= to; ++k) c.print("line", k);
}

std::string trimmed_numbered(int from, int to) {
    std::string s;
    for (int k = from; k <= to; ++k) s += "line " + std::to_string(k) + "\n";
    return s;
}

}  // namespace

TEST(History, KeepsTheScrolledRowsWithTheirColoursUntilTheScreenIsCleared) {
    Session s;
    s.run([](Console& c) {
        c.color(14, 1);
        lines(c, 1, 30);
    });
    const History& h = s.con.machine().history;
    ASSERT_EQ(h.rows.size(), 6u);
    EXPECT_EQ(h.rows.front().text(), "line 1");
    EXPECT_EQ(h.rows.back().text(), "line 6");
    EXPECT_EQ(h.rows.front().cells[0], (Cell{U'l', 14, 1}));
    EXPECT_EQ(s.row(1), "line 7");

    s.run([](Console& c) { c.cls(); });
    EXPECT_TRUE(h.rows.empty());
    s.run([](Console& c) {
        lines(c, 1, 26);
        Plot(c).enter();  // a new page: the text page's rows go with it
    });
    EXPECT_TRUE(h.rows.empty());
}

// The history's slots are used again after a clear and past the limit: a row shows what was
// written into it, never what its slot held before, and a copy of the machine (or a move) keeps the
// order.
TEST(History, SlotsUsedAgainHoldOnlyTheirNewRow) {
    Session s;
    const History& h = s.con.machine().history;
    s.run([](Console& c) {
        Plot p(c);
        p.enter();
        c.print("plot row");
        c.locate(25, 1);
        c.print("");
        p.exit();
        c.cls();
        lines(c, 1, 26);
    });
    ASSERT_EQ(h.rows.size(), 2u);
    EXPECT_EQ(h.rows.front().text(), "line 1");
    EXPECT_EQ(h.rows.front().width, kCols);
    EXPECT_TRUE(h.rows.front().band.empty()) << "the plot row's pixels are not the text row's";

    s.run([](Console& c) { lines(c, 27, 10030); });  // past the limit: the ring turns
    ASSERT_EQ(h.rows.size(), History::kLimit);
    const Machine copy = s.con.machine();
    Machine moved_from = copy;
    const Machine moved = std::move(moved_from);
    EXPECT_TRUE(moved_from.history.rows.empty());
    for (const History* k : {&h, &copy.history, &moved.history}) {
        EXPECT_EQ(k->rows.front().text(), "line 7");
        EXPECT_EQ(k->rows[1].text(), "line 8");
        EXPECT_EQ(k->rows.back().text(), "line 10006");
        EXPECT_EQ(k->first(), 7u) << "row 0 the plot's, then line 1 ...";
    }
}

TEST(Transcript, EachRowOnceInOrderAndPagesThatNeverScrollAsBefore) {
    Session s;
    Transcript t;
    const Machine& m = s.con.machine();
    s.run([](Console& c) { lines(c, 1, 3); });
    EXPECT_EQ(t.page(m), m.page_text() + "\f\n") << "no scrolling: the page as it always was";

    s.run([](Console& c) {
        c.cls();
        lines(c, 1, 30);
    });
    EXPECT_EQ(t.page(m), trimmed_numbered(1, 6) + trimmed_numbered(7, 30) + "\n\f\n");
    // rows written once: the next record has only what scrolled off since
    s.run([](Console& c) { lines(c, 31, 32); });
    const std::string next = trimmed_numbered(7, 8) + "line 9\n";
    EXPECT_EQ(t.page(m).substr(0, next.size()), next);
    // after a clear the old page's rows are gone
    s.run([](Console& c) {
        c.cls();
        c.print("new");
    });
    EXPECT_EQ(t.page(m).substr(0, 4), "new\n");
}

TEST(Transcript, HistoryIsBoundedAndMarksTheRowsItLost) {
    Session s;
    Transcript t;
    const Machine& m = s.con.machine();
    s.run([](Console& c) { lines(c, 1, 20000); });
    ASSERT_EQ(m.history.rows.size(), History::kLimit);
    // 19976 rows scrolled off, the last 10000 are kept
    EXPECT_EQ(t.page(m), dropped_rows_line(9976) + "\n" + trimmed_numbered(9977, 20000) + "\n\f\n");
    // the view goes back to the same line above the oldest row kept
    Scrollback v;
    for (int i = 0; i < 500; ++i) v.handle(m, scroll_keys::PageBack);
    EXPECT_EQ(v.offset(), 10001);
    EXPECT_EQ(v.view(m).row_text(1).substr(0, dropped_rows_line(9976).size()), dropped_rows_line(9976));
    EXPECT_EQ(v.view(m).row_text(2), "line 9977");
    s.run([](Console& c) { lines(c, 20001, 40000); });
    EXPECT_EQ(m.history.rows.size(), History::kLimit) << "as many rows after twice as much output";
    EXPECT_EQ(t.page(m).substr(0, dropped_rows_line(10000).size()), dropped_rows_line(10000));
}

TEST(Scrollback, TheViewGoesBackThroughTheHistoryAndReturnsOnAnyOtherKey) {
    Session s;
    s.run([](Console& c) {
        c.color(7, 0);
        lines(c, 1, 60);  // 36 rows in the history
    });
    const Machine& m = s.con.machine();
    Scrollback v;
    EXPECT_EQ(&v.view(m), &m) << "live: the machine itself";

    EXPECT_TRUE(v.handle(m, scroll_keys::WheelBack));
    EXPECT_EQ(v.offset(), 3);
    const Machine& back = v.view(m);
    EXPECT_EQ(back.row_text(1), "line 34" + std::string(69, ' ') + "[-3]");
    EXPECT_EQ(back.row_text(3), "line 36");
    EXPECT_EQ(back.row_text(4), "line 37") << "the screen's first row under the history's last";
    EXPECT_EQ(back.cell(1, 80), (Cell{U']', 0, 7})) << "the mark in the colours of a highlight";

    // as far back as the history goes, and forward to the screen again
    for (int i = 0; i < 3; ++i) v.handle(m, scroll_keys::PageBack);
    EXPECT_EQ(v.offset(), 36);
    EXPECT_EQ(v.view(m).row_text(1).substr(0, 7), "line 1 ");
    v.handle(m, scroll_keys::PageForward);
    EXPECT_EQ(v.offset(), 12);
    v.handle(m, scroll_keys::PageForward);
    EXPECT_EQ(v.offset(), 0);
    EXPECT_EQ(&v.view(m), &m);

    // any other key is the program's and shows the screen
    v.handle(m, scroll_keys::PageBack);
    EXPECT_FALSE(v.handle(m, keys::Enter));
    EXPECT_EQ(v.offset(), 0);

    // output meanwhile shows the screen too
    v.handle(m, scroll_keys::PageBack);
    s.run([](Console& c) { c.write("x"); });
    EXPECT_EQ(&v.view(m), &m);
    EXPECT_EQ(v.offset(), 0);

    // nothing to go back to on a fresh page
    s.run([](Console& c) { c.cls(); });
    EXPECT_TRUE(v.handle(m, scroll_keys::PageBack));
    EXPECT_EQ(v.offset(), 0);
}

TEST(Scrollback, OnThePlotScreenTheScrolledPixelsComeBack) {
    Session s;
    s.run([](Console& c) {
        Plot p(c);
        p.enter();
        c.print("title");
        p.line(0, 3, 319, 3);  // a line through the first text row
        c.locate(25, 1);
        c.print("");  // scrolls the plot up by a row
    });
    const Machine& m = s.con.machine();
    ASSERT_EQ(m.history.rows.size(), 1u);
    Scrollback v;
    v.handle(m, scroll_keys::WheelBack);
    const Machine& back = v.view(m);
    EXPECT_EQ(back.row_text(1).substr(0, 5), "title");
    EXPECT_EQ(back.plot.at(200, 3), 3) << "the pixels of the row that scrolled off";
    EXPECT_EQ(back.row_text(2), m.row_text(1));
}

TEST(PagePictures, APlotPageIsTakenAtItsFirstWaitTextPagesOnlyWhereWanted) {
    const fs::path dir = fs::path(TEST_OUTPUT_DIR) / ("page-pictures-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const bool text_pages : {false, true}) {
        SCOPED_TRACE(text_pages ? "every page" : "plot pages");
        const std::string sub = (dir / (text_pages ? "all" : "plots")).string();
        fs::create_directories(sub);
        PagePictures pics([&](int page, int) { return page_picture_path(sub, page); }, text_pages);
        Session s;
        const Machine& m = s.con.machine();
        Image complete;
        s.run([&](Console& c) {
            c.print("text");
            pics.done(m);  // page 1: text
            Plot p(c);
            p.enter();
            p.line(0, 0, 319, 199);
            c.locate(25, 1);
            c.write("Ymax=? ");
            complete = render(m);
            pics.waiting(m);  // page 2 is complete
            c.print("12");    // the echoed answer scrolls it
            pics.waiting(m);
            EXPECT_EQ(pics.done(m), page_picture_path(sub, 2));
        });
        EXPECT_EQ(fs::exists(page_picture_path(sub, 1)), text_pages);
        EXPECT_EQ(png_file::read_png(page_picture_path(sub, 2)), complete);
        EXPECT_FALSE(fs::exists(page_picture_path(sub, 3)));
    }
}
