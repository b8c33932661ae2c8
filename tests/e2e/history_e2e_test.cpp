// Nothing the user saw is lost, through the real programs: the rows that scrolled off are in the
// pipe transcript and the log, the plot pictures are the plots as drawn, and a terminal can look back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/program_run.hpp"
#include "../support/tmux_pane.hpp"
#include "shell/plot.hpp"
#include "shell/render.hpp"
#include "tests/support/png_file.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tmux_pane::Pane;

namespace {

using program_run::slurp;

struct PipeRun {
    fs::path dir;
    std::string out;
    int status = -1;
    std::vector<std::string> pages;  // the records of standard output
};

// `bin` in pipe mode in a fresh directory `name`, with `options`.
PipeRun run_piped(const std::string& bin, const std::string& name, const std::string& keys,
              const std::string& options = "") {
    PipeRun r;
    r.dir = program_run::fresh_dir("history-" + name);
    const program_run::Result ran = program_run::run(r.dir, "'" + bin + "' " + options, keys);
    r.status = ran.status;
    r.out = ran.out;
    r.pages = program_run::pages_of(r.out);
    return r;
}

std::string downs(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\033[B";
    return s;
}

std::string answers(const std::vector<std::string>& list) {
    std::string s;
    for (const auto& a : list) s += a + "\r";
    return s;
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// circuits, menu line 3: a Butterworth low-pass of order 55, whose 55 poles scroll the page
const std::string kOrder55 = downs(3) + "\r" + answers({"1", "1.2", "1", "80"});

// circuits, menu line 1: a constant and three harmonics, no table, the curves at Ymax = 4; the scale
// prompt on row 25 scrolls the plot once it is answered
const std::string kHarmonicsPlot =
    downs(1) + "\r" + answers({"1", "2", "90", "1", "0", "0.5", "-30", "-1", "0", "1", "4"});
const std::string kHarmonicsTitle = "          Графики гармоник и u(wt)";

// Whether the plot picture shows `text` on its first text row, glyph for glyph.
::testing::AssertionResult title_row_shows(const Image& img, const std::string& text) {
    PlotScreen colours;
    colours.background = 15;
    colours.palette = 0;
    colours.default_palette = false;
    const std::uint32_t ink = kTextRgb[static_cast<std::size_t>(plot_colour(colours, 3))];
    const std::u32string u = from_utf8(text);
    for (std::size_t c = 0; c < u.size(); ++c) {
        const auto& rows = glyph(u[c]);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool on = (rows[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
                const int px = 2 * (8 * static_cast<int>(c) + x), py = 2 * y;
                if ((img.at(px, py) == ink) != on)
                    return ::testing::AssertionFailure() << "column " << c + 1 << " differs at glyph row " << y;
            }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(FullTranscript, EveryPoleOfOrder55InThePipeOutputAndTheLog) {
    const PipeRun r = run_piped(CIRCUITS_BIN, "order55", kOrder55, "--log log.txt");
    ASSERT_EQ(r.status, 0) << slurp(r.dir / "err.txt");
    const std::string log = slurp(r.dir / "log.txt");
    for (const std::string* text : {&r.out, &log}) {
        const char* what = text == &r.out ? "pipe" : "log";
        EXPECT_EQ(count(*text, "\n        N= 54.2225953028858    n= 55\n"), 1) << what;
        for (int k = 1; k <= 55; ++k)
            EXPECT_EQ(count(*text, "\nS( " + std::to_string(k) + " )="), 1) << what << ": pole " << k;
        // in order: the first pole before the last one
        EXPECT_LT(text->find("\nS( 1 )="), text->find("\nS( 55 )=")) << what;
    }
    EXPECT_EQ(log.substr(log.find('\n') + 1), r.out) << "the log holds what the pipe writes";
}

TEST(PlotPictures, TakenWhenThePlotIsCompleteWhateverFollows) {
    const PipeRun ends = run_piped(CIRCUITS_BIN, "plot-ends", kHarmonicsPlot, "--png .");
    const PipeRun goes_on = run_piped(CIRCUITS_BIN, "plot-goes-on", kHarmonicsPlot + answers({"0", "0"}),
                                  "--png . --log log.txt");
    ASSERT_EQ(ends.status, 0);
    ASSERT_EQ(goes_on.status, 0);
    // the plot page: the last one where the input ended, the one with the title where it went on
    const int last = static_cast<int>(ends.pages.size());
    int plot_page = 0;
    for (std::size_t i = 0; i < goes_on.pages.size(); ++i)
        if (goes_on.pages[i].find(kHarmonicsTitle + "\n") != std::string::npos) plot_page = static_cast<int>(i) + 1;
    ASSERT_EQ(plot_page, last) << goes_on.out;
    EXPECT_EQ(count(goes_on.out, kHarmonicsTitle + "\n"), 1) << "the title row that scrolled off, once";

    char name[32];
    std::snprintf(name, sizeof name, "page-%04d.png", plot_page);
    const Image a = png_file::read_png(ends.dir / name), b = png_file::read_png(goes_on.dir / name);
    ASSERT_EQ(a.width, kImageW);
    EXPECT_EQ(a, b) << "the same picture whether or not the session went on";
    EXPECT_TRUE(title_row_shows(a, kHarmonicsTitle));

    // beside the log too, and the log names it where the page stands
    EXPECT_EQ(png_file::read_png(goes_on.dir / "log.txt-0001.png"), a);
    EXPECT_FALSE(fs::exists(goes_on.dir / "log.txt-0002.png"));
    const std::string log = slurp(goes_on.dir / "log.txt");
    EXPECT_NE(log.find("\f\n[picture: log.txt-0001.png]\n" + kHarmonicsTitle + "\n"), std::string::npos) << log;
}

// A log is appended to, and so are its pictures: a later session numbers on and never replaces a
// picture an earlier record names, nor follows a link planted at the next name.
TEST(PlotPictures, BesideALogNumberedOnAcrossSessions) {
    const fs::path dir = program_run::fresh_dir("history-log-pictures");
    const std::string cmd = std::string("'").append(CIRCUITS_BIN).append("' --log log.txt");
    ASSERT_EQ(program_run::run(dir, cmd, kHarmonicsPlot).status, 0);
    const Image first = png_file::read_png(dir / "log.txt-0001.png");
    fs::create_symlink("planted.png", dir / "log.txt-0002.png");
    ASSERT_EQ(program_run::run(dir, cmd, kHarmonicsPlot + answers({"0", "0"})).status, 0);
    EXPECT_EQ(png_file::read_png(dir / "log.txt-0001.png"), first) << "the first session's picture stays";
    EXPECT_TRUE(fs::is_symlink(dir / "log.txt-0002.png"));
    EXPECT_FALSE(fs::exists(dir / "planted.png")) << "the link is not followed";
    EXPECT_EQ(png_file::read_png(dir / "log.txt-0003.png"), first) << "the same plot, under the next name";
    const std::string log = slurp(dir / "log.txt");
    EXPECT_EQ(count(log, "[picture: log.txt-0001.png]\n"), 1) << log;
    EXPECT_EQ(count(log, "[picture: log.txt-0003.png]\n"), 1) << log;
    EXPECT_LT(log.find("log.txt-0001.png"), log.find("log.txt-0003.png"));
}

TEST(TmuxScrollback, ShiftPgUpAndTheWheelShowThePolesThatScrolledOffAndAKeyReturns) {
    REQUIRE_TMUX();
    Pane p("scrollback", 80, 25);
    p.start(std::string("TERM=tmux-256color ") + tmux_pane::quoted(CIRCUITS_BIN));
    ASSERT_TRUE(p.wait_shows("Выход"));
    p.keys("Down Down Down Enter");
    for (const char* a : {"1", "1.2", "1", "80"}) {
        p.type(a);
        p.keys("Enter");
    }
    ASSERT_TRUE(p.wait_shows("S( 55 )=", 15000ms)) << p.screen();
    EXPECT_FALSE(p.shows("S( 1 )=")) << p.screen();
    p.keys("S-PPage");
    ASSERT_TRUE(p.wait_shows("[-24]")) << p.screen();
    p.keys("S-PPage S-PPage");
    ASSERT_TRUE(p.wait_shows("S( 1 )=")) << p.screen();
    EXPECT_TRUE(p.shows("n= 55")) << p.screen();
    EXPECT_TRUE(p.wait_row(1, "         ФНЧ - БАТТЕРВОРТА:")) << "the top of the page" << p.screen();
    p.keys("S-NPage");
    EXPECT_TRUE(p.wait_shows("[-20]")) << p.screen();
    // the wheel as the terminal reports it (X10 mouse: ESC [ M, button 64 + 32, column, row)
    p.keys("-H 1b 5b 4d 60 21 21");
    EXPECT_TRUE(p.wait_shows("[-23]")) << p.screen();
    // any other key: the screen again, and the key counts (the answer 0 is echoed)
    p.type("0");
    ASSERT_TRUE(p.wait_shows("(Да-1, Нет-0)? 0")) << p.screen();
    EXPECT_TRUE(p.shows("S( 55 )=")) << p.screen();
    EXPECT_FALSE(p.shows("[-")) << p.screen();
}

TEST(TmuxPictures, PngInTheTerminalWritesThePlotPage) {
    REQUIRE_TMUX();
    // lines, menu line 8: the cable's cross-section, left with a key
    const std::string keys = downs(8) + "\r";
    const PipeRun piped = run_piped(LINES_BIN, "terminal-png", keys + " ", "--png .");
    const Image want = png_file::read_png(piped.dir / "page-0002.png");
    ASSERT_EQ(want.width, kImageW);

    Pane p("terminal-png", 80, 25);
    p.start(std::string("TERM=tmux-256color ") + tmux_pane::quoted(LINES_BIN) + " --png . --log log.txt");
    ASSERT_TRUE(p.wait_shows("Выход"));
    p.keys("Down Down Down Down Down Down Down Down Enter");
    ASSERT_TRUE(p.wait_file("page-0002.png", 15000ms)) << p.screen();
    EXPECT_TRUE(tmux_pane::eventually([&] { return png_file::read_png(p.dir / "page-0002.png") == want; }));
    EXPECT_FALSE(fs::exists(p.dir / "page-0001.png")) << "the menu is a text page";
    EXPECT_TRUE(p.wait_file("log.txt-0001.png"));
    EXPECT_EQ(png_file::read_png(p.dir / "log.txt-0001.png"), want);
}
