// The plot screen: drawing, the window, the standard frame, text on the plot, the ways out, PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "shell/plot.hpp"
#include "shell/png.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"
#include "tests/support/plot_hash.hpp"

namespace {

// A console already on the plot screen.
struct OnPlot {
    // Must stay declared ahead of plot: members are initialised in declaration order, and plot is
    // built from s.con.
    Session s;
    Plot plot{s.con};
    OnPlot() { plot.enter(); }
    const PlotScreen& screen() const { return s.con.machine().plot; }
    int px(int x, int y) const { return screen().at(x, y); }
    // Counts pixels whose stored colour is not 0. A pixel drawn in colour 0 therefore counts as
    // empty, whatever screen colour 0 currently shows as.
    int lit() const {
        int n = 0;
        for (auto p : screen().px) n += p != 0;
        return n;
    }
    // The columns of row y (or rows of column x) that are drawn.
    std::vector<int> row_hits(int y) const {
        // Columns are pushed in ascending order, so callers may take front() as the leftmost and
        // back() as the rightmost drawn pixel. An empty row gives an empty vector, on which
        // neither may be called.
        std::vector<int> v;
        for (int x = 0; x < kPlotW; ++x)
            if (px(x, y)) v.push_back(x);
        return v;
    }
    // Ascending rows, so front() is the topmost pixel and back() the lowest, since y grows
    // downward on the screen.
    std::vector<int> col_hits(int x) const {
        std::vector<int> v;
        for (int y = 0; y < kPlotH; ++y)
            if (px(x, y)) v.push_back(y);
        return v;
    }
};

using calculator_test::output_path;
using plot_hash::fnv1a;

}  // namespace

TEST(PlotDraw, ColoursKeepTheirTwoLowBitsAndOmittedIsThree) {
    struct Case { std::optional<Real> colour; int drawn; };
    // Only colour & 3 survives: 5 is binary 101 and gives 1, 4 is 100 and gives 0, and -1 has both
    // low bits set and gives 3. An empty optional stands for the omitted argument.
    for (Case k : {Case{5, 1}, Case{6, 2}, Case{7, 3}, Case{4, 0}, Case{2, 2}, Case{-1, 3}, Case{{}, 3}}) {
        OnPlot p;
        // 9 & 3 is 1, so the pixel is already lit. Without it, colour 0 would look the same as
        // drawing nothing.
        p.plot.point(10, 10, 9);  // something under it, so that colour 0 shows as an erase
        p.plot.point(10, 10, k.colour);
        // -99 only labels the omitted colour in a failure message, because an empty optional has
        // no value to print.
        EXPECT_EQ(p.px(10, 10), k.drawn) << "colour " << (k.colour ? k.colour->value() : -99);
    }
}

TEST(PlotDraw, PointsOffTheScreenAreSkippedAndCoordinatesRoundToEven) {
    OnPlot p;
    // Rounding comes before the bounds check: -0.6 becomes -1, and 319.5 and 199.5 go to the even
    // numbers 320 and 200, one past the last column and row. The first element names std::pair so
    // that the type of the whole list can be deduced.
    for (auto [x, y] : {std::pair{-1.0, 0.0}, {320.0, 5.0}, {5.0, 200.0}, {5.0, -0.6}, {1e300, -1e300},
                        {319.5, 0.0}, {0.0, 199.5}})
        p.plot.point(x, y);
    EXPECT_EQ(p.lit(), 0);

    p.plot.point(-0.5, 0.5);    // both halves round to 0
    p.plot.point(2.5, 3.5);     // 2 and 4
    p.plot.point(319.4, 199.4);
    EXPECT_EQ(p.px(0, 0), 3);
    EXPECT_EQ(p.px(2, 4), 3);
    EXPECT_EQ(p.px(319, 199), 3);
    // Three points, three pixels: this also shows that rounding did not light a neighbour.
    EXPECT_EQ(p.lit(), 3);
}

TEST(PlotDraw, LinesAreClippedAndEndAtTheGraphicsCursor) {
    OnPlot p;
    p.plot.line(-1000, 100, 1000, 100, 1);
    EXPECT_EQ(p.row_hits(100).size(), 320u);
    p.plot.line(50, -1e300, 50, 1e300, 2);  // far beyond any pixel, still exact on the screen
    EXPECT_EQ(p.col_hits(50).size(), 200u);
    p.plot.line(-10, -10, -1, 500);         // wholly off the screen
    // The row gives 320 pixels and the column 200. They cross at (50, 100), which is counted once,
    // hence the -1. The line that is wholly off the screen must add nothing.
    EXPECT_EQ(p.lit(), 320 + 200 - 1);
    // The cursor takes the requested end point, not the clipped one, so it can lie outside the
    // screen even when no pixel was drawn.
    EXPECT_EQ(p.screen().cursor_x, -1);
    EXPECT_EQ(p.screen().cursor_y, 500);

    OnPlot q;
    // A slope of exactly one half puts every odd column on a tie between two rows, so a rule that
    // depended on the direction of travel would pick different pixels on the way back.
    q.plot.line(0, 0, 6, 3);  // the same pixels in either direction
    // auto drops the reference, so this is a copy that survives the clear() below.
    const auto forward = q.screen().px;
    q.plot.clear();
    q.plot.line(6, 3, 0, 0);
    EXPECT_EQ(q.screen().px, forward);
    // Seven columns, 0 to 6, with one pixel in each.
    EXPECT_EQ(q.lit(), 7);
}

TEST(PlotWindow, MapsCornersAndCentreWithYUpward) {
    // The same two corners in both orders: the window sorts out which is left and which is upper,
    // so the expected pixels do not change.
    for (auto corners : {std::array<Real, 4>{-160, 100, 160, -100}, std::array<Real, 4>{160, -100, -160, 100}}) {
        OnPlot p;
        p.plot.window(corners[0], corners[1], corners[2], corners[3]);
        p.plot.point(-160, 100, 1);  // top left
        p.plot.point(160, -100, 2);  // bottom right
        // The 320 units of width span 319 pixel steps, and the 200 of height span 199. So x = 0
        // lands on 160 / 320 * 319 = 159.5 and y = 0 on 100 / 200 * 199 = 99.5, which round to 160
        // and 100.
        p.plot.point(0, 0, 3);       // 159.5, 99.5: ties go to even
        p.plot.point(-80, -50, 1);   // 79.75, 149.25
        EXPECT_EQ(p.px(0, 0), 1);
        EXPECT_EQ(p.px(319, 199), 2);
        EXPECT_EQ(p.px(160, 100), 3);
        EXPECT_EQ(p.px(80, 149), 1);
        EXPECT_EQ(p.lit(), 4);
    }
}

TEST(PlotWindow, EqualCornersStopWithCode5) {
    // The first set has no width (x is 1 twice) and the second no height (y is 2 twice). Either
    // one alone must raise the fault, as there is no extent to scale by.
    for (auto corners : {std::array<Real, 4>{1, 0, 1, 5}, std::array<Real, 4>{0, 2, 5, 2}}) {
        Session s;
        // The fault does not escape from run(): it comes back as the end reason and code of the
        // result, so the test needs no try block.
        const auto r = s.run([&](Console& con) {
            Plot plot(con);
            plot.enter();
            plot.window(corners[0], corners[1], corners[2], corners[3]);
        });
        EXPECT_EQ(r.end, End::Fault);
        EXPECT_EQ(r.code, 5);
    }
}

TEST(PlotCircle, HorizontalRadiusAndFiveSixthsVertically) {
    struct Case { bool window; Real r; int left, right, top, bottom; };
    for (Case k : {
             Case{false, 40, 120, 200, 67, 133},  // 40 * 5/6 = 33.3
             Case{false, 0, 160, 160, 100, 100},
             Case{true, 80, 80, 240, 34, 166},    // 80 * 319/320 = 79.75, * 5/6 = 66.46
             Case{true, 30, 130, 190, 75, 125},   // 29.9, 24.9
         }) {
        // The window cases show that the centre is rounded to a pixel before the radius is
        // applied. Window point (0, 0) maps to 159.5, 99.5 and becomes (160, 100). The right edge
        // for r = 80 is then 160 + 79.75 = 239.75, so 240, whereas 159.5 + 79.75 would give 239.
        OnPlot p;
        if (k.window) p.plot.window(-160, 100, 160, -100);
        p.plot.circle(k.window ? 0 : 160, k.window ? 0 : 100, k.r, 2);
        // Both kinds of case have their centre pixel at (160, 100), so this row and this column
        // cut the outline at its extreme points. With radius 0 they hold that single pixel.
        const auto row = p.row_hits(100), col = p.col_hits(160);
        ASSERT_FALSE(row.empty());
        EXPECT_EQ(row.front(), k.left) << "r " << k.r.value();
        EXPECT_EQ(row.back(), k.right) << "r " << k.r.value();
        EXPECT_EQ(col.front(), k.top) << "r " << k.r.value();
        EXPECT_EQ(col.back(), k.bottom) << "r " << k.r.value();
    }
}

TEST(PlotCircle, OutlineIsClosedAndClipped) {
    OnPlot p;
    p.plot.circle(160, 100, 50);
    // every drawn pixel has a drawn neighbour on each side of the outline: walk it and count
    int isolated = 0;
    // The outermost rows and columns are left out so that the eight neighbours read below stay on
    // the screen.
    for (int y = 1; y < kPlotH - 1; ++y)
        for (int x = 1; x < kPlotW - 1; ++x) {
            if (!p.px(x, y)) continue;
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) n += (dx || dy) && p.px(x + dx, y + dy);
            // A pixel in the middle of an unbroken outline touches at least two others. One with
            // fewer is a loose end or a stray dot.
            isolated += n < 2;
        }
    EXPECT_EQ(isolated, 0);

    OnPlot q;
    q.plot.circle(0, 0, 100, 1);  // three quarters off the screen
    q.plot.circle(1e300, 0, 1e9, 1);
    // Being exact, these lists check both circles: the first crosses row 0 only at x = 100 and
    // column 0 only at 100 * 5/6 = 83.3, and the distant one must leave nothing there.
    EXPECT_EQ(q.row_hits(0), std::vector<int>{100});
    EXPECT_EQ(q.col_hits(0), std::vector<int>{83});
}

// Arcs are the circle's own pixels: four quarters (one wrapping through 360) make the whole circle,
// and each quarter keeps to its side.
TEST(PlotCircle, ArcsAreTheCirclesPixels) {
    OnPlot whole, parts;
    whole.plot.circle(150, 90, 47, 2);
    parts.plot.arc(150, 90, 47, 0, 90, 2);
    parts.plot.arc(150, 90, 47, 90, 180, 2);
    parts.plot.arc(150, 90, 47, 180, 270, 2);
    parts.plot.arc(150, 90, 47, 270, 0, 2);
    // The whole pixel array is compared, so a gap where two quarters meet, an extra pixel or a
    // wrong colour would fail.
    EXPECT_EQ(parts.screen().px, whole.screen().px);

    OnPlot upper_right;
    upper_right.plot.arc(150, 90, 47, 0, 90, 1);
    for (int y = 0; y < kPlotH; ++y)
        for (int x = 0; x < kPlotW; ++x)
            if (upper_right.px(x, y)) {
                // Angles run counterclockwise from the right as seen on the screen. 0 to 90 is
                // thus the upper right, where pixel rows are at or above the centre row 90.
                EXPECT_TRUE(x >= 150 && y <= 90) << x << "," << y;
            }
    EXPECT_EQ(upper_right.px(197, 90), 1);  // the ends belong to it
    // The vertical radius is 47 * 5/6 = 39.17, so the top is at 90 - 39.17 = 50.83, which rounds
    // to 51.
    EXPECT_EQ(upper_right.px(150, 51), 1);
}

// A label draws its glyphs' dots and leaves the pixels between them; the text grid keeps its cells.
TEST(PlotLabel, DotsOnlyAndClipped) {
    // Runs through the middle of the label's box, giving the label something to leave intact
    // between its dots.
    OnPlot p;
    p.plot.line(0, 13, 319, 13, 1);
    p.plot.label(101, 10, "H", 2);
    // Glyphs are 8 pixels wide and x starts at 316, so just the first four columns of the first W
    // can show.
    p.plot.label(316, 190, "WW", 3);  // mostly off the screen
    p.plot.label(-1e300, 1e300, "x");
    p.plot.label(std::nan(""), 0, "x");  // nothing, and no undefined conversion
    int dots = 0, kept = 0;
    for (int y = 10; y < 18; ++y)
        for (int x = 101; x < 109; ++x) {
            // The scanned 8 by 8 box has the label's coordinates as its top left corner. Colour 2
            // marks glyph dots, and colour 1 on row 13 marks pieces of the line that the glyph did
            // not cover.
            dots += p.px(x, y) == 2;
            kept += y == 13 && p.px(x, y) == 1;
        }
    EXPECT_GT(dots, 6);
    EXPECT_GT(kept, 0);
    EXPECT_EQ(p.px(0, 13), 1);
    // Cell (2, 13) covers pixels 96 to 103 by 8 to 15 and so lies partly under the H. It still
    // holds a space because a label never becomes text.
    EXPECT_EQ(p.s.con.machine().cell(2, 13).ch, U' ');
}

TEST(PlotFrame, AxesAndTicksOfTheMiddleAxisFrame) {
    OnPlot p;
    // The last argument is the row of the horizontal axis: 170 / 2 + 10 = 95.
    p.plot.frame(60, 10, 300, 180, (180 - 10) / 2 + 10);

    std::vector<int> x_minor, x_major, y_minor, y_major;
    for (int x = 0; x < kPlotW; ++x) {
        // Short ticks reach 3 pixels from an axis and long ones 6. Row 98 is therefore crossed by
        // both kinds and row 101 by the long ones alone. Columns 57 and 54 do the same for the
        // vertical axis at x = 60.
        if (p.px(x, 98)) x_minor.push_back(x);
        if (p.px(x, 101)) x_major.push_back(x);
    }
    for (int y = 0; y < kPlotH; ++y) {
        if (p.px(57, y)) y_minor.push_back(y);
        if (p.px(54, y)) y_major.push_back(y);
    }
    EXPECT_EQ(p.row_hits(95).front(), 54);  // the axis row, and the long tick of y = 95 left of it
    EXPECT_EQ(p.row_hits(95).back(), 300);
    EXPECT_EQ(p.col_hits(60).front(), 10);
    EXPECT_EQ(p.col_hits(60).back(), 180);
    // Ticks point outward only: just right of the vertical axis nothing but the horizontal axis is
    // drawn.
    EXPECT_EQ(p.col_hits(61), std::vector<int>{95});

    // 40 steps of 240 / 40 = 6 pixels make 41 ticks, and every tenth is long. Vertically the step
    // is 170 / 40 = 4.25, and each position is rounded separately, so the error does not add up.
    EXPECT_EQ(x_minor.size(), 41u);
    EXPECT_EQ(x_minor.front(), 60);
    EXPECT_EQ(x_minor.back(), 300);
    EXPECT_EQ(x_minor[1], 66);
    EXPECT_EQ(x_major, (std::vector<int>{60, 120, 180, 240, 300}));
    EXPECT_EQ(y_minor.size(), 41u);
    EXPECT_EQ(y_minor[1], 14);  // 14.25
    EXPECT_EQ(y_minor[3], 23);  // 22.75
    EXPECT_EQ(y_major, (std::vector<int>{10, 52, 95, 138, 180}));  // 52.5 and 137.5 go to even
    // One row past the ends of the long ticks, only the vertical axis remains.
    EXPECT_EQ(p.row_hits(102), std::vector<int>{60});
    EXPECT_TRUE(p.col_hits(53).empty());
}

TEST(PlotFrame, BottomAxisFrameAndCurvePoints) {
    OnPlot p;
    p.plot.frame(60, 10, 300, 160, 160);
    std::vector<int> y_major;
    for (int y = 0; y < kPlotH; ++y)
        if (p.px(54, y)) y_major.push_back(y);
    EXPECT_EQ(y_major, (std::vector<int>{10, 48, 85, 122, 160}));  // 47.5, 85, 122.5 before rounding
    // The horizontal axis sits on the bottom edge, and its long ticks still hang 6 pixels below
    // it: 160 + 6.
    EXPECT_EQ(p.col_hits(120).back(), 166);

    OnPlot c;
    // Arguments are t and v, the ranges of t and v, then the left, top, right and bottom of the
    // frame in pixels. v grows upward: row = 180 - (v + 2) / 4 * 170, so v = 0 gives 95.
    c.plot.curve_point(0, -2, 0, 6.28, -2, 2, 60, 10, 300, 180, 1);    // vmin on the bottom edge
    c.plot.curve_point(6.28, 2, 0, 6.28, -2, 2, 60, 10, 300, 180, 2);  // vmax on the top edge
    c.plot.curve_point(3.14, 0, 0, 6.28, -2, 2, 60, 10, 300, 180);
    c.plot.curve_point(1, 1e6, 0, 6.28, -2, 2, 60, 10, 300, 180);     // off the screen
    EXPECT_EQ(c.px(60, 180), 1);
    EXPECT_EQ(c.px(300, 10), 2);
    EXPECT_EQ(c.px(180, 95), 3);
    EXPECT_EQ(c.lit(), 3);
}

TEST(PlotScreenState, EnterClearsOnceAndExitOnlyLeavesThePlot) {
    Session s;
    s.run([](Console& con) {
        con.color(14, 1);
        con.print("text page");
        Plot plot(con);
        plot.enter();
    });
    // A reference to the live machine, so the checks after each later run see the new state
    // without fetching it again.
    const Machine& m = s.con.machine();
    EXPECT_EQ(m.mode, Mode::Plot);
    EXPECT_EQ(s.script.pages.size(), 1u);  // the text page was left
    EXPECT_EQ(s.row(1), "");
    EXPECT_EQ(m.fg, 7);
    EXPECT_EQ(m.bg, 0);
    EXPECT_EQ(m.plot.cursor_x, 160);
    EXPECT_EQ(m.plot.cursor_y, 100);
    EXPECT_EQ(plot_colour(m.plot, 0), 0);
    EXPECT_EQ(plot_colour(m.plot, 1), 3);

    s.run([](Console& con) {
        // A fresh Plot on the same console. The window, colours and pixels belong to the machine,
        // which is why they carry over between these short-lived objects.
        Plot plot(con);
        plot.colors(15, 0);
        plot.window(0, 0, 10, 10);
        plot.point(5, 5);
        con.locate(3, 4);
        plot.enter();  // already shown: nothing changes
    });
    // Centre of the 0 to 10 window: 159.5, 99.5 rounds to (160, 100). Finding it lit shows that
    // the second enter() did not clear the screen.
    EXPECT_EQ(m.plot.at(160, 100), 3);
    EXPECT_EQ(m.plot.background, 15);
    EXPECT_TRUE(m.plot.window);
    EXPECT_EQ(m.row, 3);
    EXPECT_EQ(m.col, 4);

    s.run([](Console& con) { Plot(con).exit(); });
    EXPECT_EQ(m.mode, Mode::Text);
    // Leaving the plot records its page as well, and the text cursor goes back to the top left.
    EXPECT_EQ(s.script.pages.size(), 2u);
    EXPECT_EQ(m.row, 1);
    EXPECT_EQ(m.col, 1);

    s.run([](Console& con) {
        con.color(14, 1);
        con.locate(5, 6);
        con.write("kept");
        Plot(con).exit();  // on the text screen: nothing happens
    });
    EXPECT_EQ(m.mode, Mode::Text);
    EXPECT_EQ(s.row(5), "     kept");
    EXPECT_EQ(m.fg, 14);
    // Writing four characters from column 6 leaves the cursor in column 10. A real exit would have
    // moved it to column 1.
    EXPECT_EQ(m.col, 10);
    EXPECT_EQ(s.script.pages.size(), 2u);

    s.run([](Console& con) { Plot(con).enter(); });  // a new entry forgets the window and colours
    EXPECT_FALSE(m.plot.window);
    EXPECT_EQ(m.plot.background, 0);
    EXPECT_EQ(plot_colour(m.plot, 2), 4);
    EXPECT_EQ(m.plot.at(160, 100), 0);
}

TEST(PlotScreenState, PaletteColours) {
    PlotScreen p;
    // Before any colors() call the drawn colours are 3, 4, 15, a mix that differs from both sets
    // selected below.
    EXPECT_EQ((std::array{plot_colour(p, 0), plot_colour(p, 1), plot_colour(p, 2), plot_colour(p, 3)}),
              (std::array{0, 3, 4, 15}));
    struct Case { Real b, p; std::array<int, 4> shown; };
    // The background wraps at 16, so 17 shows as 1, and a fraction is rounded, so 4.6 shows as 5.
    // The palette number counts as odd or even: 3 acts like 1 and 2 like 0.
    for (Case k : {Case{15, 0, {15, 2, 4, 6}}, Case{1, 1, {1, 3, 5, 15}}, Case{17, 3, {1, 3, 5, 15}},
                   Case{4.6, 2, {5, 2, 4, 6}}}) {
        OnPlot o;
        o.plot.colors(k.b, k.p);
        std::array<int, 4> shown{};
        for (int c = 0; c < 4; ++c) shown[static_cast<std::size_t>(c)] = plot_colour(o.screen(), c);
        EXPECT_EQ(shown, k.shown) << "colors " << k.b.value() << ", " << k.p.value();
    }
}

TEST(PlotText, GlyphsInColourThreeAndScrollByEightPixels) {
    OnPlot p;
    p.s.run([](Console& con) {
        Plot(con).colors(15, 0);
        con.locate(2, 3);
        con.write("Ж");
    });
    const auto& g = glyph(U'Ж');
    int on = 0;
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b) {
            // Cell (2, 3) starts at pixel x = (3 - 1) * 8 = 16, y = (2 - 1) * 8 = 8. Each glyph
            // byte is one row with its highest bit leftmost, hence the shift by 7 - b.
            const int want = (g[static_cast<std::size_t>(r)] >> (7 - b)) & 1 ? 3 : 0;
            EXPECT_EQ(p.px(16 + b, 8 + r), want);
            on += want != 0;
        }
    // Guards the comparison above: a blank glyph would match an empty screen and prove nothing.
    EXPECT_GT(on, 10);
    EXPECT_EQ(p.lit(), on);
    EXPECT_EQ(p.s.con.machine().cell(2, 3).ch, U'Ж');
    EXPECT_NE(glyph(U'Ж'), glyph(U'Ё'));
    EXPECT_EQ(glyph(U'\U0001F600'), glyph(U'\uFFFD'));  // not in the font

    p.s.run([](Console& con) {
        con.locate(25, 1);
        con.print("x");  // the line break on row 25 scrolls the plot
    });
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b) {
            const int want = (g[static_cast<std::size_t>(r)] >> (7 - b)) & 1 ? 3 : 0;
            // Same glyph and columns, but 8 pixels higher: cell row 2 has become row 1, in the
            // pixels as in the text grid.
            EXPECT_EQ(p.px(16 + b, r), want);
        }
    EXPECT_EQ(p.s.con.machine().cell(1, 3).ch, U'Ж');
    EXPECT_EQ(p.s.row(24), "x");
    // The text row uncovered by the scroll, pixel rows 192 to 199, must come up empty.
    for (int y = 192; y < 200; ++y) EXPECT_TRUE(p.row_hits(y).empty());

    p.s.run([](Console& con) { con.cls(); });
    EXPECT_EQ(p.lit(), 0);
}

TEST(PlotScaleLoop, ZeroBeforeDrawingReturnsToTheTextScreen) {
    // A negative number ends the loop just as 0 does, and text that is no number reads as 0.
    for (const char* answer : {"0", "-3", "abc"}) {
        Session s;
        int drawn = 0;
        s.script.answer(answer);
        const auto r = s.run([&](Console& con) {
            con.print("table line");
            Plot(con).scale_loop("Введите Ymax=", {25, 2}, 15, 0, [&](Real) { ++drawn; });
            con.print("after");
        });
        EXPECT_EQ(r.end, End::Returned);
        EXPECT_EQ(drawn, 0);
        EXPECT_EQ(s.con.machine().mode, Mode::Text);
        EXPECT_EQ(s.row(1), "after");  // the text screen was cleared
        ASSERT_EQ(s.script.pages.size(), 1u);
        // The space before the prompt is column 1, as the prompt is placed at column 2.
        EXPECT_NE(s.script.pages[0].find(" Введите Ymax=? " + std::string(answer)), std::string::npos);
    }
}

TEST(PlotScaleLoop, DrawsAtEachPositiveScaleAndAsksAgainOnThePlot) {
    Session s;
    std::vector<double> scales;
    std::vector<int> backgrounds;
    // Two positive scales draw twice. The final 0 is what ends the loop, so the script must finish
    // with it.
    s.script.answers({"2", "5", "0"});
    s.run([&](Console& con) {
        Plot plot(con);
        plot.scale_loop("Введите Ymax=", {24, 2}, 15, 0, [&](Real ymax) {
            scales.push_back(ymax.value());
            backgrounds.push_back(con.machine().plot.background);
            EXPECT_EQ(con.machine().mode, Mode::Plot);
            // Matters on the second pass, when the prompt and its answer 5 had been standing on
            // this row.
            EXPECT_EQ(con.machine().row_text(24), "");  // cleared before drawing
            plot.point(1, 1);
        });
    });
    EXPECT_EQ(scales, (std::vector<double>{2, 5}));
    EXPECT_EQ(backgrounds, (std::vector<int>{15, 15}));
    EXPECT_EQ(s.con.machine().mode, Mode::Text);
    // text page with the first prompt, then the plot pages with the prompt at row 24, column 2
    ASSERT_EQ(s.script.pages.size(), 3u);
    // The blank lines on both sides are rows 23 and 25, which shows that the prompt wrote on row
    // 24 alone.
    EXPECT_NE(s.script.pages[1].find("\n\n Введите Ymax=? 5\n\n"), std::string::npos);
    EXPECT_NE(s.script.pages[2].find(" Введите Ymax=? 0"), std::string::npos);
}

TEST(PlotScaleLoop, PromptWhereTheCursorStands) {
    Session s;
    s.script.answers({"1", "0"});
    s.run([&](Console& con) {
        con.print("Введите tmax= 3");
        // With here the prompt has no fixed place. It follows the line printed above on the first
        // pass, and later stands on row 23, where the line break after "label" leaves the cursor.
        Plot(con).scale_loop("Введите Ymax=", here, 15, 0, [&](Real) {
            con.locate(22, 1);
            con.print("label");
        });
    });
    ASSERT_EQ(s.script.pages.size(), 2u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(s.script.pages[0].rfind("Введите tmax= 3\nВведите Ymax=? 1\n", 0), 0u);
    EXPECT_NE(s.script.pages[1].find("label\nВведите Ymax=? 0"), std::string::npos);
}

TEST(PlotKeyWait, AnyKeyLeavesThePlot) {
    Session s;
    s.script.key(keys::F(1));
    s.run([](Console& con) {
        Plot plot(con);
        plot.enter();
        plot.circle(160, 100, 20);
        plot.key_wait_exit();
    });
    EXPECT_EQ(s.script.waits, 1);
    EXPECT_EQ(s.con.machine().mode, Mode::Text);
    EXPECT_EQ(s.script.pages.size(), 1u);  // the drawn page is left even without text on it
}

// One whole plot as the harmonics calculator draws it; the picture is in the test output folder.
TEST(PlotGolden, FrameWithSineCurveAndLabels) {
    Session s;
    // The 1.5 becomes ymax for a single drawing and the 0 leaves the loop, so the picture is
    // written and hashed once.
    s.script.answers({"1.5", "0"});
    s.run([](Console& con) {
        Plot plot(con);
        plot.scale_loop("Введите Ymax=", {25, 2}, 15, 0, [&](Real ymax) {
            con.locate(1, 1);
            con.print("          Графики гармоник и u(wt)");
            plot.frame(60, 10, 300, 180, (180 - 10) / 2 + 10);
            const Real rows[] = {2, 7, 12, 17, 22};
            int i = 0;
            // Steps of 2 * ymax / 4 give 1.5, 0.75, 0, -0.75 and -1.5, one for each entry of rows.
            // The i < 5 test keeps rows[i++] inside the array whatever rounding does to v.
            for (Real v = ymax; v >= -ymax && i < 5; v = v - abs(ymax - (-ymax)) / 4) {
                con.locate(rows[i++], 1);
                con.write(picture("####.#"), v);
            }
            // The curve is about a hundred separate points, not joined by lines. The second curve
            // is drawn afterwards, so its colour wins where both hit the same pixel.
            for (Real t = 0; t <= 6.28; t = t + Real(6.28) / 100)
                plot.curve_point(t, sin(t), 0, 6.28, -ymax, ymax, 60, 10, 300, 180, 1);
            for (Real t = 0; t <= 6.28; t = t + Real(6.28) / 100)
                plot.curve_point(t, sin(t * 2) * 0.5 + 1, 0, 6.28, -ymax, ymax, 60, 10, 300, 180, 2);
            con.locate(24, 2);
            con.write("Ф(t), Г │ёЁ│ ▓▒░ √ №");
            // Written before the hash check so that the picture is there to look at when the hash
            // differs. A failed ASSERT returns from this lambda only, which is possible because
            // the lambda returns void.
            ASSERT_TRUE(write_png(con.machine().plot, output_path("plot_golden.png"), 3));
            // Changes with the rasterisation, the frame, the palette handling or the font: look at the
            // picture before taking a new value.
            EXPECT_EQ(fnv1a(con.machine().plot), 8375910313272617518ull);
        });
    });
}

TEST(PlotPng, ScaledPixelsInTheShownColours) {
    OnPlot p;
    p.plot.colors(15, 0);
    p.plot.point(0, 0, 1);
    p.plot.point(319, 199, 3);
    const std::string path = output_path("plot_png_test.png");
    ASSERT_TRUE(write_png(p.screen(), path, 2));

    png_image image{};
    // libpng's simplified API wants the structure zeroed and the version set before reading
    // begins. The format goes in after the header is read and before PNG_IMAGE_SIZE, which
    // computes the buffer size from it.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 400u);
    auto at = [&](int x, int y) {
        // Rows are tightly packed, three bytes to a pixel, because the row stride passed above is
        // 0. The constant 640 relies on the width checked just before.
        const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
        return std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
    };
    // At scale 2 each plot pixel fills a 2 by 2 block: plot (0, 0) covers image 0 to 1 both ways,
    // and (319, 199) covers 638 to 639 by 398 to 399. Image column 637 belongs to plot column 318,
    // which was not drawn.
    EXPECT_EQ(at(0, 0), kTextRgb[2]);  // green
    EXPECT_EQ(at(1, 1), kTextRgb[2]);
    EXPECT_EQ(at(2, 0), kTextRgb[15]);  // the white background
    EXPECT_EQ(at(639, 399), kTextRgb[6]);  // brown
    EXPECT_EQ(at(638, 398), kTextRgb[6]);
    EXPECT_EQ(at(637, 399), kTextRgb[15]);

    // A file that cannot be opened is reported through the return value.
    EXPECT_FALSE(write_png(p.screen(), "/nonexistent-dir/x.png", 1));
}
