// A plot as a student sees it in an 80x25 terminal: braille dots for the frame and the curves, the
// plot's text grid as characters, and back to the text screen after the plot.
#include <gtest/gtest.h>

#include <string>

#include "../support/tmux_pane.hpp"

using tmux_pane::Pane;
using namespace std::chrono_literals;

namespace {

// Braille cells (U+2800-U+28FF) in a row of the pane.
int braille_cells(const std::string& row) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < row.size(); ++i)
        if (static_cast<unsigned char>(row[i]) == 0xE2 && (static_cast<unsigned char>(row[i + 1]) & 0xFC) == 0xA0) ++n;
    return n;
}

}  // namespace

TEST(TmuxPlot, HarmonicsPlotIsRecognisable) {
    REQUIRE_TMUX();
    Pane p("plot", 80, 25);
    p.start(std::string("TERM=tmux-256color ") + tmux_pane::quoted(CIRCUITS_BIN));
    ASSERT_TRUE(p.wait_shows("Выход"));
    // circuits, menu line 1: a constant and three harmonics, wt = -1 ends the values, no table, a plot
    // (a leading blank keeps tmux from reading "-1" as an option; the answer skips it)
    p.keys("Down Enter");
    for (const char* a : {"1", "2", "90", "1", "0", "0.5", " -30", " -1", "0", "1"}) {
        p.type(a);
        p.keys("Enter");
    }
    ASSERT_TRUE(p.wait_shows("Ymax", 15000ms)) << p.screen();
    p.type("4");
    p.keys("Enter");
    // the grid's labels: one plot column is two terminal columns; the scale is asked again on the plot
    // once every curve is drawn (with a pause after each)
    ASSERT_TRUE(p.wait_shows("Y m a x", 40000ms)) << p.screen();
    EXPECT_TRUE(p.shows("3 . 1 4")) << p.screen();
    const auto rows = p.text();
    ASSERT_EQ(rows.size(), 25u);
    int dots = 0;
    for (const auto& r : rows) dots += braille_cells(r);
    EXPECT_GT(dots, 250) << p.screen();  // the axes, the ticks and five curves of 100 points
    // the vertical axis at x = 60 is dot column 30 of the 160, in terminal column 16, on every frame row
    int axis_rows = 0;
    for (int r = 2; r <= 20; ++r) {
        const std::u32string row = [&] {
            std::u32string u;
            const std::string& s = rows[static_cast<std::size_t>(r - 1)];
            for (std::size_t i = 0; i < s.size();) {
                const auto b = static_cast<unsigned char>(s[i]);
                const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
                for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
                    c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
                u += c;
                i += static_cast<std::size_t>(n);
            }
            return u;
        }();
        if (row.size() > 15 && row[15] >= 0x2800 && row[15] <= 0x28FF) ++axis_rows;
    }
    EXPECT_GE(axis_rows, 18) << p.screen();
    p.type("0");
    p.keys("Enter");
    EXPECT_TRUE(p.wait_shows("Повторить")) << p.screen();
}
