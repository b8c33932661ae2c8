// The terminal's richer output: exact colours, the plot as sixel and kitty images (decoded back and
// compared with the renderer's pixels), half blocks, the answers to the detection queries, and the
// markers of a cut view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "../support/term_images.hpp"
#include "shell/plot.hpp"
#include "shell/term_graphics.hpp"

using term::Glyph;

namespace {

// A plot like the harmonics page: the white background and palette 0, a frame, a sine in each
// drawing colour, a title and a label in the text grid (drawn into the pixels as the console does).
Machine harmonics_like() {
    Machine m;
    m.mode = Mode::Plot;
    m.plot.background = 15;
    m.plot.palette = 0;
    m.plot.default_palette = false;
    for (int y = 10; y <= 180; ++y) m.plot.at(60, y) = 3;
    for (int x = 60; x <= 300; ++x) m.plot.at(x, 95) = 3;
    for (int x = 60; x <= 300; ++x)
        for (int c = 1; c <= 3; ++c) {
            const int y = 95 - static_cast<int>(std::lround(80 * std::sin((x - 60) / 40.0 + c)));
            m.plot.at(x, y) = static_cast<std::uint8_t>(c);
        }
    const std::u32string title = U"Графики гармоник";
    for (std::size_t i = 0; i < title.size(); ++i) {
        m.cell(1, static_cast<int>(11 + i)).ch = title[i];
        plot_draw_cell(m, 1, static_cast<int>(11 + i));
    }
    m.cell(25, 2).ch = U'Y';
    plot_draw_cell(m, 25, 2);
    return m;
}

// The renderer's picture with each plot pixel as a scale x scale square.
Image expected(const Machine& m, int scale) {
    const Image r = render(m);
    Image img = term_images::blank(kPlotW * scale, kPlotH * scale);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) term_images::put(img, x, y, r.at(2 * (x / scale), 2 * (y / scale)));
    return img;
}

term_images::Screen replay(const std::string& out, int w, int h) { return term_images::replay(out, 8, 16, w, h); }

}  // namespace

TEST(TermSixel, DecodesToTheRenderersPixelsAtEveryScale) {
    Machine blank_screen;
    blank_screen.mode = Mode::Plot;
    const Machine plots[] = {harmonics_like(), blank_screen};
    for (const Machine& m : plots) {
        for (int scale : {1, 2, 3}) {
            const term::Indexed p = term::plot_picture(m, scale);
            const std::string six = "\x1b[1;1H" + term::sixel_image(p);
            const auto scr = replay(six, p.width, p.height);
            ASSERT_EQ(scr.sixel, 1);
            EXPECT_EQ(scr.bad, 0);
            // percent precision: 170 is sent as 67 % and comes back as 171
            EXPECT_LE(term_images::max_channel_difference(scr.picture, expected(m, scale)), 2) << "scale " << scale;
        }
    }
    // A changed picture painted again from its first changed row, which need not start a band, over
    // the old one: the new picture; rows beyond the end are left alone.
    const Machine before = harmonics_like();
    Machine after = before;
    for (int x = 0; x < kPlotW; ++x) after.plot.at(x, 61) = 2;
    const term::Indexed old_p = term::plot_picture(before, 2), new_p = term::plot_picture(after, 2);
    const auto scr = replay("\x1b[1;1H" + term::sixel_image(old_p) + "\x1b[1;1H" + term::sixel_image(new_p, 122, 400),
                            640, 400);
    EXPECT_LE(term_images::max_channel_difference(scr.picture, expected(after, 2)), 2);
    const auto top = replay("\x1b[1;1H" + term::sixel_image(new_p, 0, 100), 640, 400);
    Image want = expected(after, 2);
    std::fill(want.rgb.begin() + 3 * 100 * 640, want.rgb.end(), std::uint8_t{0});
    EXPECT_LE(term_images::max_channel_difference(top.picture, want), 2);
}

TEST(TermSixel, PaletteInPercentAndRunsCompressed) {
    const term::Indexed p = term::plot_picture(harmonics_like(), 2);
    const std::string six = term::sixel_image(p);
    EXPECT_EQ(six.rfind("\x1bP0;1;0q\"1;1;640;400", 0), 0u) << "transparent background, 1:1, size";
    EXPECT_NE(six.find(";2;100;100;100"), std::string::npos) << "white";
    EXPECT_NE(six.find(";2;67;33;0"), std::string::npos) << "brown";
    EXPECT_NE(six.find("!640~"), std::string::npos) << "a blank band is one run";
    EXPECT_LT(six.size(), 40000u);
    EXPECT_EQ(six.substr(six.size() - 2), "\x1b\\");
}

TEST(TermKitty, PngInChunksDecodesExactly) {
    const Machine m = harmonics_like();
    const term::Indexed p = term::plot_picture(m, 2);
    const std::string k = "\x1b[1;1H" + term::kitty_image(p, 1);
    // every chunk at most 4096 bytes of base64; all but the last say more follows
    std::size_t chunks = 0, more = 0;
    for (std::size_t at = k.find("\x1b_G"); at != std::string::npos; at = k.find("\x1b_G", at + 1)) {
        const std::size_t semi = k.find(';', at), end = k.find("\x1b\\", at);
        EXPECT_LE(end - semi - 1, 4096u);
        ++chunks;
        if (k.compare(semi - 3, 3, "m=1") == 0) ++more;
    }
    EXPECT_GE(chunks, 1u);
    EXPECT_EQ(more, chunks - 1);
    EXPECT_EQ(k.find("a=T,f=100,q=2,C=1,i=1,"), 9u);
    const auto scr = replay(k, 640, 400);
    ASSERT_EQ(scr.kitty, 1);
    EXPECT_EQ(scr.picture, expected(m, 2)) << "PNG is exact";
    EXPECT_EQ(term::kitty_delete(1), "\x1b_Ga=d,d=I,q=2,i=1;\x1b\\");
}

TEST(TermKitty, ImageScaleFitsThePageOrTheTerminal) {
    struct Case {
        int w, h, rows, cols, scale;
    };
    const Case cases[] = {
        {8, 16, 25, 80, 2},  {8, 16, 50, 200, 2}, {10, 20, 25, 80, 2}, {9, 24, 25, 80, 2}, {12, 24, 25, 80, 3},
        {6, 12, 25, 80, 1},  {100, 200, 25, 80, 16},
        {8, 16, 24, 80, 1},  // 384 pixel rows: the whole picture once
        {8, 16, 12, 80, 0},  {3, 5, 25, 80, 0},   // too small: no image
        {0, 0, 25, 80, 1},   {0, 0, 24, 80, 0},   // size unknown: only where the page fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(term::image_scale(c.w, c.h, c.rows, c.cols), c.scale) << c.w << "x" << c.h << " " << c.cols << "x" << c.rows;
}

TEST(TermBlocks, HalvesTakeTheirMostFrequentColourBrightInTheForeground) {
    Machine m;
    m.mode = Mode::Plot;
    m.plot.background = 15;  // white: bright
    m.plot.palette = 0;      // green 2, red 4, brown 6
    m.plot.default_palette = false;
    auto fill = [&](int x0, int y0, int w, int h, int c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) m.plot.at(x, y) = static_cast<std::uint8_t>(c);
    };
    fill(4, 0, 4, 4, 1);        // cell (1,2): green over white
    fill(8, 4, 4, 4, 2);        // cell (1,3): white over red
    fill(12, 0, 4, 8, 3);       // cell (1,4): brown both halves
    fill(16, 0, 1, 1, 1);       // cell (1,5): one green pixel, three red
    fill(17, 0, 3, 1, 2);
    m.cell(2, 1).ch = U'Y';     // text grid: row 2, first column pair
    const term::Frame f = term::blocks_frame(m);
    auto at = [&](int r, int c) { return f[static_cast<std::size_t>((r - 1) * kCols + c - 1)]; };
    EXPECT_EQ(at(1, 1), (Glyph{U'█', 15, 15}));
    EXPECT_EQ(at(1, 2), (Glyph{U'▄', 15, 2}));
    EXPECT_EQ(at(1, 3), (Glyph{U'▀', 15, 4}));
    EXPECT_EQ(at(1, 4), (Glyph{U' ', 6, 6}));
    EXPECT_EQ(at(1, 5), (Glyph{U'▄', 15, 4}));
    EXPECT_EQ(at(2, 1), (Glyph{U'Y', 6, 15}));
    EXPECT_EQ(at(2, 2), (Glyph{U' ', 6, 15}));
}

TEST(TermColours, ChoiceAndTheExactEscapes) {
    using C = TermColours;
    struct Case {
        C wanted;
        const char* colorterm;
        bool rgb;
        int colours;
        C got;
    };
    const Case cases[] = {
        {C::Auto, "truecolor", false, 256, C::Truecolor}, {C::Auto, "24bit", false, 8, C::Truecolor},
        {C::Auto, nullptr, true, 256, C::Truecolor},      {C::Auto, "yes", false, 256, C::C16},
        {C::Auto, nullptr, false, 256, C::C16},           {C::C16, "truecolor", true, 256, C::C16},
        {C::C256, nullptr, false, 256, C::C256},          {C::C256, nullptr, false, 8, C::C16},
        {C::Truecolor, nullptr, false, 8, C::Truecolor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(term::resolve_colours(c.wanted, c.colorterm, c.rgb, c.colours), c.got)
            << static_cast<int>(c.wanted) << " " << (c.colorterm ? c.colorterm : "-") << " " << c.rgb;

    term::RgbPainter p;
    p.cell(0, 0, Glyph{U'М', 15, 5});  // white on magenta
    p.cell(0, 1, Glyph{U'x', 15, 5});
    p.cell(2, 5, Glyph{U'─', 6 + 16, 15});  // blinking brown on white
    p.cell(2, 6, Glyph{U'─', 6, 15});
    p.cell(2, 7, Glyph{U'─', 2, 15});  // only the foreground changes
    p.cursor(2, 8);
    EXPECT_EQ(p.take(),
              "\x1b[1;1H\x1b[38;2;255;255;255;48;2;170;0;170mМx"
              "\x1b[3;6H\x1b[38;2;170;85;0;48;2;255;255;255;5m─"
              "\x1b[0;38;2;170;85;0;48;2;255;255;255m─"
              "\x1b[38;2;0;170;0m─\x1b[0m");
    p.cursor(0, 0);
    EXPECT_EQ(p.take(), "\x1b[1;1H") << "a new batch knows no position";

    EXPECT_EQ(term::xterm256(0x000000), 16);
    EXPECT_EQ(term::xterm256(0xAA00AA), 127);  // 175,0,175
    EXPECT_EQ(term::xterm256(0x555555), 240);  // grey 88
    EXPECT_EQ(term::look(Glyph{U'x', 6, 5}, 256), (term::Look{term::xterm256(0xAA5500), 127}));
}

TEST(TermDetect, AnswersAreTakenOutKeysPassInOrder) {
    struct Case {
        std::string_view in, keys;
        bool done, sixel, kitty;
        int cell_w, cell_h, win_w, win_h;
        bool kitty_file = false;  // the query through a temporary file (32) answered OK
    };
    const Case cases[] = {
        {"\x1b[?62;4;22c", "", true, true, false, 0, 0, 0, 0},
        {"\x1b[?64;1;2;6;9;15;22c", "", true, false, false, 0, 0, 0, 0},
        {"\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[4;500;800t\x1b[?62;22c", "", true, false, true, 10, 20, 800, 500},
        {"\x1b_Gi=31;ENOENT:no\x1b\\\x1b[?1;2c", "", true, false, false, 0, 0, 0, 0},
        // keys typed before, between and after the answers
        {"a\x1b[A\x1b[?62;4c\x1bOBz", "a\x1b[A\x1bOBz", true, true, false, 0, 0, 0, 0},
        {"\x1b[1;5A\x1b[2~\x1b[3;4;5t", "\x1b[1;5A\x1b[2~\x1b[3;4;5t", false, false, false, 0, 0, 0, 0},
        {"Ж\r", "Ж\r", false, false, false, 0, 0, 0, 0},
        // the two graphics queries told apart by their image numbers, in either order
        {"\x1b_Gi=31;OK\x1b\\\x1b_Gi=32;OK\x1b\\\x1b[?62c", "", true, false, true, 0, 0, 0, 0, true},
        {"\x1b_Gi=31;OK\x1b\\\x1b_Gi=32;ENOENT:No such file or directory\x1b\\\x1b[?62c", "", true, false, true,
         0, 0, 0, 0, false},  // over ssh: the terminal has no such file
        {"\x1b_Gi=32,p=1;OK\x1b\\\x1b_Gi=31;EINVAL:bad\x1b\\", "", false, false, false, 0, 0, 0, 0, true},
        {"\x1b_Gi=320;OK\x1b\\", "", false, false, true, 0, 0, 0, 0, false},
        {"x\x1b_Gi=32;OK\x1b\\\x1b[Ay\x1b_Gi=31;OK\x1b\\z\x1b[?62c", "x\x1b[Ayz", true, false, true, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        // whole, and split at every byte
        for (std::size_t split = 0; split <= c.in.size(); ++split) {
            term::ReplyReader r;
            std::string keys = r.feed(c.in.substr(0, split));
            keys += r.feed(c.in.substr(split));
            keys += r.flush();
            const std::string what = "case " + std::to_string(&c - cases) + " split " + std::to_string(split);
            EXPECT_EQ(keys, c.keys) << what;
            EXPECT_EQ(r.report().done, c.done) << what;
            EXPECT_EQ(r.report().sixel, c.sixel) << what;
            EXPECT_EQ(r.report().kitty, c.kitty) << what;
            EXPECT_EQ(r.report().kitty_file, c.kitty_file) << what;
            EXPECT_EQ(r.report().cell_w, c.cell_w) << what;
            EXPECT_EQ(r.report().cell_h, c.cell_h) << what;
            EXPECT_EQ(r.report().win_w, c.win_w) << what;
            EXPECT_EQ(r.report().win_h, c.win_h) << what;
        }
    }
    // a lone ESC waits for what follows (the caller flushes it after a short time)
    term::ReplyReader r;
    EXPECT_EQ(r.feed("\x1b"), "");
    EXPECT_TRUE(r.holding());
    EXPECT_EQ(r.flush(), "\x1b");
    // an endless string is not held forever
    EXPECT_EQ(r.feed("\x1b_" + std::string(300, 'x')).size(), 302u);

    const std::string direct = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
    const std::string q = term::detection_queries(true);
    EXPECT_EQ(q, direct + "\x1b[16t\x1b[14t\x1b[c") << "the device attributes come last";
    EXPECT_EQ(term::detection_queries(false).find("\x1b_G"), std::string::npos);
    // the file's query after the direct one, its path in base64
    EXPECT_EQ(term::detection_queries(true, "/tmp/tty-graphics-protocol-ab"),
              direct + "\x1b_Gi=32,s=1,v=1,a=q,t=t,f=24;" + term::base64("/tmp/tty-graphics-protocol-ab") +
                  "\x1b\\\x1b[16t\x1b[14t\x1b[c");
    // kitty images wanted (--graphics=kitty): only whether files go
    EXPECT_EQ(term::detection_queries(false, "/tmp/x"),
              "\x1b_Gi=32,s=1,v=1,a=q,t=t,f=24;" + term::base64("/tmp/x") + "\x1b\\\x1b[16t\x1b[14t\x1b[c");
}

TEST(TermDetect, GraphicsFromTheAnswers) {
    using G = TermGraphics;
    term::TerminalReport none, sixel, kitty, both;
    sixel.sixel = both.sixel = true;
    kitty.kitty = both.kitty = true;
    EXPECT_EQ(term::resolve_graphics(G::Auto, none, "xterm-256color"), G::Braille);
    EXPECT_EQ(term::resolve_graphics(G::Auto, none, "linux"), G::Blocks);
    EXPECT_EQ(term::resolve_graphics(G::Auto, sixel, "xterm"), G::Sixel);
    EXPECT_EQ(term::resolve_graphics(G::Auto, kitty, "xterm-kitty"), G::Kitty);
    EXPECT_EQ(term::resolve_graphics(G::Auto, both, "xterm"), G::Kitty);
    EXPECT_EQ(term::resolve_graphics(G::Braille, both, "xterm"), G::Braille);
    EXPECT_EQ(term::resolve_graphics(G::Sixel, none, "xterm"), G::Sixel);
}

TEST(TermView, CutEdgesAreMarkedAndTheStatusSaysTheSizeNeeded) {
    term::Frame f;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 59; ++c) f[static_cast<std::size_t>(r * kCols + c)] = Glyph{U'═', 15, 5};
    // 80x24 with the cursor in row 24: only a blank row is not shown
    const term::View whole = term::view_of(24, 80, 24, 60, f);
    EXPECT_FALSE(whole.cut);
    EXPECT_EQ(whole.rows, 24);

    // 60x20: the rows ending with the cursor's, less the status line; the menu's box reaches column 59
    const term::View v = term::view_of(20, 60, 24, 60, f);
    EXPECT_TRUE(v.cut);
    EXPECT_EQ(v.rows, 19);
    EXPECT_EQ(v.top, 5);
    EXPECT_EQ(v.left, 0);
    std::u32string status;
    for (int x = 0; x < 60; ++x) status += term::view_glyph(v, f, 20, 60, 19, x).ch;
    EXPECT_EQ(status, U"⌄ 80x25 needed, the terminal has 60x20 " + std::u32string(21, U'⌄'));
    EXPECT_EQ(term::view_glyph(v, f, 20, 60, 19, 0), (Glyph{U'⌄', 0, 7})) << "reverse video";
    EXPECT_EQ(term::view_glyph(v, f, 20, 60, 3, 59), (Glyph{U'›', 0, 7}));
    EXPECT_EQ(term::view_glyph(v, f, 20, 60, 3, 58), (Glyph{U'═', 15, 5}));

    // the cursor far right: the left side is cut
    const term::View right = term::view_of(25, 40, 1, 80, f);
    EXPECT_TRUE(right.cut);
    EXPECT_EQ(right.left, 40);
    EXPECT_EQ(term::view_glyph(right, f, 25, 40, 0, 0), (Glyph{U'‹', 0, 7}));
    EXPECT_EQ(term::view_glyph(right, f, 25, 40, 0, 39).ch, U' ') << "the right edge is the screen's";
}

TEST(TermView, PlotOnFewerRowsKeepsItsTitleAndItsLabels) {
    const auto row_text = [](const term::Frame& f, int r) {
        std::u32string s;
        for (int c = 0; c < kCols; ++c) s += f[static_cast<std::size_t>(r * kCols + c)].ch;
        return s;
    };
    // the harmonics have empty rows: at 24 rows the lowest one goes, everything else as at 25
    const Machine m = harmonics_like();
    const term::Frame whole = term::frame(m);
    for (const bool blocks : {false, true}) {
        const term::Frame all = blocks ? term::blocks_frame(m) : whole;
        const term::Shown s = term::shown_of(m, blocks ? TermGraphics::Blocks : TermGraphics::Braille, 24, 80);
        EXPECT_FALSE(s.view.cut);
        EXPECT_EQ(s.view.rows, 24);
        EXPECT_EQ(s.view.top, 0);
        int empty = -1;  // the lowest row with nothing in it
        for (int r = kRows - 1; r >= 0 && empty < 0; --r)
            if (row_text(whole, r) == std::u32string(kCols, U' ')) empty = r;
        ASSERT_GE(empty, 0);
        for (int r = 0; r < 24; ++r) EXPECT_EQ(row_text(s.frame, r), row_text(all, r < empty ? r : r + 1)) << r;
    }

    // no empty row: scaled into the rows there are, the title on the first and the label on the last
    Machine full = harmonics_like();
    for (int y = 0; y < kPlotH; ++y) full.plot.at(2, y) = 1;
    const term::Frame scaled = term::fitted_plot_frame(full, false, 24);
    EXPECT_NE(row_text(scaled, 0).find(U"Г р а ф и к и"), std::u32string::npos);
    EXPECT_EQ(row_text(scaled, 23).substr(2, 1), U"Y");
    for (int r = 0; r < 24; ++r) EXPECT_NE(scaled[static_cast<std::size_t>(r * kCols)].ch, U' ') << "the line, row " << r;
    EXPECT_EQ(row_text(scaled, 24), std::u32string(kCols, U' ')) << "below the rows there are";
    EXPECT_EQ(term::fitted_plot_frame(full, false, 25), term::frame(full));

    // a plot cut at the sides gives a row to the status line, in the words it is given
    const term::Shown narrow = term::shown_of(full, TermGraphics::Braille, 24, 60, "нужно %s, у терминала %s");
    EXPECT_TRUE(narrow.view.cut);
    EXPECT_EQ(narrow.view.rows, 23);
    EXPECT_EQ(narrow.frame, term::fitted_plot_frame(full, false, 23));
    std::u32string status;
    for (int x = 0; x < 40; ++x) status += narrow.at(23, x).ch;
    EXPECT_EQ(status, U"⌄ нужно 80x25, у терминала 60x24 ⌄⌄⌄⌄⌄⌄⌄");
    // the text screen still shows the rows ending with the cursor's
    Machine text;
    text.cell(1, 1).ch = U'x';
    text.row = 25;
    const term::View tv = term::shown_of(text, TermGraphics::Braille, 24, 80).view;
    EXPECT_TRUE(tv.cut);
    EXPECT_EQ(tv.top, 2);
}

TEST(TermImageShown, APlotDrawnCurveByCurveCostsLittleMoreThanItsLastPicture) {
    // the harmonics page as it is drawn: the frame and the labels, then five curves with a pause after
    // each, every step shown
    Machine m = harmonics_like();
    for (int x = 60; x <= 300; ++x)
        for (int y = 11; y < 180; ++y)
            if (y != 95) m.plot.at(x, y) = 0;
    std::vector<Machine> steps{m};
    for (int c = 1; c <= 5; ++c) {
        for (int x = 60; x <= 300; ++x) {
            const int y = 95 - static_cast<int>(std::lround(80 * std::sin((x - 60) / (20.0 * c) + c)));
            m.plot.at(x, y) = static_cast<std::uint8_t>(c == 5 ? 3 : 1);
        }
        steps.push_back(m);
    }
    for (const TermGraphics mode : {TermGraphics::Sixel, TermGraphics::Kitty}) {
        term::ShownImage shown;
        std::string all;
        for (const Machine& s : steps) all += shown.show(term::plot_picture(s, 2), mode, 8, 16);
        const std::size_t total = all.size();
        term::ShownImage alone;
        const std::size_t last = alone.show(term::plot_picture(m, 2), mode, 8, 16).size();
        EXPECT_LE(static_cast<double>(total), 1.5 * static_cast<double>(last))
            << (mode == TermGraphics::Sixel ? "sixel " : "kitty ") << total << " bytes for a picture of " << last;
        // and the terminal shows the last picture (sixel's percent colours one level off at most)
        const auto replayed = replay(all, 640, 400);
        EXPECT_EQ(replayed.bad, 0);
        EXPECT_LE(term_images::max_channel_difference(replayed.picture, expected(m, 2)), mode == TermGraphics::Sixel ? 1 : 0)
            << (mode == TermGraphics::Sixel ? "sixel" : "kitty");
    }
}
