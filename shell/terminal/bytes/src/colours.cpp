/*
 * Turns a cell's palette colours into what the terminal can show, by two separate routes. For
 * numbered colours, look reduces a glyph to attributes, with xterm256 searching for the nearest
 * number at 256 colours. For 24-bit colours, RgbPainter appends escapes and text to a batch,
 * remembering the cursor position and attributes already sent so that cell and cursor leave out
 * what still holds; take hands the batch over and forgets that state.
 */
#include "shell/term_colours.hpp"

#include <cstdio>
#include <cstring>

namespace term {

Look look(const Glyph& g, int colours) {
    Look l;
    l.blink = (g.fg & 16) != 0;
    const int fg = g.fg & 15;
    if (colours >= 256) {
        l.fg = xterm256(kTextRgb[static_cast<std::size_t>(fg)]);
        l.bg = xterm256(kTextRgb[static_cast<std::size_t>(g.bg & 15)]);
    } else if (colours >= 16) {
        l.fg = ansi(fg);
        l.bg = ansi(g.bg & 15);
    } else if (colours >= 8) {
        // Only eight numbers here, so bit 3 moves into bold: foreground 12 becomes ansi(4) = 1
        // with bold. A background has no such substitute and loses its bit 3.
        l.fg = ansi(fg & 7);
        l.bold = (fg & 8) != 0;
        l.bg = ansi(g.bg & 7);
    } else {
        // Blue, green and magenta stay plain: each stands beside one of the reversed ones.
        constexpr bool kReverse[8] = {false, false, false, true, true, false, true, true};
        l.fg = l.bg = -1;
        l.bold = (fg & 8) != 0;
        l.reverse = kReverse[g.bg & 7];
    }
    return l;
}

TermColours resolve_colours(TermColours wanted, const char* colorterm, bool terminfo_rgb, int terminal_colours) {
    if (wanted == TermColours::Auto) {
        const bool direct = colorterm != nullptr &&
                            (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
        return direct || terminfo_rgb ? TermColours::Truecolor : TermColours::C16;
    }
    if (wanted == TermColours::C256 && terminal_colours < 256) return TermColours::C16;
    return wanted;
}

int xterm256(std::uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16 & 255), g = static_cast<int>(rgb >> 8 & 255),
              b = static_cast<int>(rgb & 255);
    static constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
    int best = 16, best_d = 1 << 30;
    auto consider = [&](int n, int cr, int cg, int cb) {
        const int d = (r - cr) * (r - cr) + (g - cg) * (g - cg) + (b - cb) * (b - cb);
        // Strictly nearer only, so a tie keeps the number considered first: a cube colour wins
        // over an equally near grey.
        if (d < best_d) {
            best_d = d;
            best = n;
        }
    };
    // The red, green and blue steps are the base-6 digits of i: 0xAA0000 is nearest to level 175,
    // step 3, so 16 + 3 * 36 = 124.
    for (int i = 0; i < 216; ++i) consider(16 + i, kLevel[i / 36], kLevel[i / 6 % 6], kLevel[i % 6]);
    for (int i = 0; i < 24; ++i) consider(232 + i, 8 + 10 * i, 8 + 10 * i, 8 + 10 * i);
    return best;
}

void RgbPainter::cell(int y, int x, const Glyph& g) {
    char buf[96];
    if (y != y_ || x != x_) {
        std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", y + 1, x + 1);
        out_ += buf;
    }
    const int fg = g.fg & 15, bg = g.bg & 15, blink = (g.fg & 16) != 0;
    if (fg != fg_ || bg != bg_ || blink != blink_) {
        // a blink that ends is only undone by a reset, which takes the colours with it
        const bool reset = blink_ == 1 && !blink;
        std::string sgr = reset ? "0" : "";
        auto add = [&](const char* what, int c) {
            const std::uint32_t rgb = kTextRgb[static_cast<std::size_t>(c)];
            std::snprintf(buf, sizeof buf, "%s%s;2;%u;%u;%u", sgr.empty() ? "" : ";", what, rgb >> 16, rgb >> 8 & 255,
                          rgb & 255);
            sgr += buf;
        };
        if (fg != fg_ || reset) add("38", fg);
        if (bg != bg_ || reset) add("48", bg);
        if (blink && blink_ != 1) sgr += sgr.empty() ? "5" : ";5";
        out_ += "\x1b[" + sgr + "m";
        fg_ = fg;
        bg_ = bg;
        blink_ = blink;
    }
    out_ += utf8(g.ch);
    y_ = y;
    // The terminal moves on one column after a glyph, so the next cell of this row needs no cursor
    // move.
    x_ = x + 1;
}

void RgbPainter::cursor(int y, int x) {
    if (y == y_ && x == x_) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", y + 1, x + 1);
    out_ += buf;
    y_ = y;
    x_ = x;
}

std::string RgbPainter::take() {
    // fg_ is set by the first cell; a batch of cursor moves alone has no attributes to turn off.
    if (fg_ >= 0) out_ += "\x1b[0m";
    std::string s;
    s.swap(out_);
    y_ = x_ = fg_ = bg_ = blink_ = -1;
    return s;
}

}  // namespace term
