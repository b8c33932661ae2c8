// The terminal's pure parts between the encoders and the device: the image on the screen and what
// changes it, the detection with its time limit, base64.
#include <gtest/gtest.h>

#include <string>

#include "shell/term_detect.hpp"
#include "shell/term_image.hpp"

namespace {

term::Indexed picture(int w, int h, std::uint8_t fill) {
    term::Indexed p;
    p.width = w;
    p.height = h;
    p.palette = {0xFFFFFF, 0x000000};
    p.px.assign(static_cast<std::size_t>(w * h), fill);
    return p;
}

std::size_t count(const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(TermImageShown, SamePictureCostsNothingAChangeOnlyWhatChanged) {
    using G = TermGraphics;
    term::ShownImage sixel;
    const std::string first = sixel.show(picture(16, 24, 0), G::Sixel);
    EXPECT_EQ(first.rfind("\x1b" "7\x1b[?80h\x1b[?8452h\x1b[1;1H\x1bP", 0), 0u) << "cursor saved, modes, top-left";
    EXPECT_EQ(first.substr(first.size() - 18), "\x1b\\\x1b[?8452l\x1b[?80l\x1b" "8");
    EXPECT_EQ(count(first, "-"), 3u) << "four bands of six rows";
    EXPECT_EQ(sixel.show(picture(16, 24, 0), G::Sixel), "") << "unchanged";
    term::Indexed changed = picture(16, 24, 0);
    changed.px[20 * 16 + 3] = 1;  // in the last band
    const std::string again = sixel.show(changed, G::Sixel);
    const std::size_t body = again.find("\"1;1;16;24") + 10;
    EXPECT_EQ(again.substr(body).find("#0;2;100;100;100#1;2;0;0;0---#"), 0u) << "the bands above left as they are";

    term::ShownImage kitty;
    const std::string k1 = kitty.show(picture(8, 8, 0), G::Kitty);
    EXPECT_EQ(count(k1, "a=d"), 0u);
    const std::string k2 = kitty.show(picture(8, 8, 1), G::Kitty);
    EXPECT_EQ(k2.find("\x1b" "7" + term::kitty_delete(term::kImageId) + "\x1b[1;1H\x1b_Ga=T"), 0u)
        << "the old image goes before the new one";
    EXPECT_TRUE(kitty.showing());
    EXPECT_EQ(kitty.leave(), term::kitty_delete(term::kImageId));
    EXPECT_FALSE(kitty.showing());
    EXPECT_EQ(sixel.leave(), "") << "sixel pixels go with their cells";
    EXPECT_NE(kitty.show(picture(8, 8, 1), G::Kitty), "") << "after leaving, shown again";
}

TEST(TermDetection, QueriesAnswersAndTheTimeLimit) {
    using G = TermGraphics;
    using namespace std::chrono_literals;
    const auto t0 = term::Detection::Clock::now();
    struct Case {
        G wanted;
        const char* term;
        bool asks;
    };
    for (const Case& c : {Case{G::Auto, "xterm", true}, Case{G::Sixel, "xterm", true}, Case{G::Kitty, "xterm", true},
                          Case{G::Braille, "xterm", false}, Case{G::Blocks, "xterm", false},
                          Case{G::Auto, "linux", false}}) {
        term::Detection d(c.wanted, c.term);
        EXPECT_EQ(!d.start(t0, true).empty(), c.asks) << c.term;
        EXPECT_EQ(d.due(), c.asks) << c.term;
    }
    EXPECT_EQ(term::Detection(G::Auto, "linux").graphics(), G::Blocks);

    // answered in time: the answers decide, the keys around them pass
    term::Detection d(G::Auto, "xterm-256color");
    EXPECT_NE(d.start(t0, true).find("\x1b_G"), std::string::npos);
    EXPECT_EQ(d.left_ms(t0 + 400ms), 600);
    EXPECT_EQ(d.feed("a\x1b[?62;4c", t0 + 10ms), "a");
    EXPECT_FALSE(d.due());
    EXPECT_EQ(d.graphics(), G::Sixel);

    // silent: braille when the time is up, a late answer still counts
    term::Detection late(G::Auto, "xterm-256color");
    EXPECT_EQ(late.start(t0, false).find("\x1b_G"), std::string::npos) << "no graphics query";
    late.tick(t0 + 999ms);
    EXPECT_TRUE(late.due());
    late.tick(t0 + 1000ms);
    EXPECT_FALSE(late.due());
    EXPECT_EQ(late.left_ms(t0 + 1000ms), 0);
    EXPECT_EQ(late.graphics(), G::Braille);
    EXPECT_EQ(late.feed("\x1b[?62;4c", t0 + 5s), "");
    EXPECT_EQ(late.graphics(), G::Sixel);

    // the input ends: what came so far decides
    term::Detection ended(G::Auto, "xterm");
    ended.start(t0, true);
    ended.feed("\x1b[6;16;8t", t0);
    ended.stop();
    EXPECT_FALSE(ended.due());
    EXPECT_EQ(ended.graphics(), G::Braille);
    EXPECT_EQ(ended.report().cell_w, 8);
}

TEST(TermBase64, PaddingAndEveryByte) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                          {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                          {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"}};
    for (const Case& c : cases) EXPECT_EQ(term::base64(c.in), c.out) << c.in;
}

TEST(TermDetection, XtermLikeNamesByTheirFamily) {
    for (const char* name : {"xterm-kitty", "xterm-ghostty", "xterm-new-thing", "kitty", "alacritty", "foot-extra",
                             "wezterm", "ghostty", "tmux-direct", "screen.xterm-new", "rxvt-unicode-24bit",
                             "st-256color", "contour-latest"})
        EXPECT_EQ(term::xterm_like(name), std::string_view(name) != "screen.xterm-new") << name;
    for (const char* name : {"no-such-terminal", "dumb", "vt100", "linux", "xtermish", "", "ansi", "sun-color"})
        EXPECT_FALSE(term::xterm_like(name)) << name;
}
