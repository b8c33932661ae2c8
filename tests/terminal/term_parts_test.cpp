// The terminal's pure parts between the encoders and the device: the image on the screen and what
// changes it, the detection with its time limit, base64.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../support/term_images.hpp"
#include "shell/term_detect.hpp"
#include "shell/term_image.hpp"

namespace {

// One colour over the whole area: fill is an index into the two-entry palette, so it must be 0
// (white) or 1 (black). Tests then flip single pixels to make a change of known place and size.
term::Indexed picture(int w, int h, std::uint8_t fill) {
    term::Indexed p;
    p.width = w;
    p.height = h;
    p.palette = {0xFFFFFF, 0x000000};
    p.px.assign(static_cast<std::size_t>(w * h), fill);
    return p;
}

// The search resumes one character after each hit, so overlapping hits would count too. Counting
// a=d in kitty output is not misled by the picture data, since base64 has = only as padding at the
// end.
std::size_t count(const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// `out` with each kitty picture sent as a file put back as the escapes that would carry its PNG, taken
// from `files` (path: bytes); `named` counts them.
std::string files_inlined(const std::string& out, const std::map<std::string, std::string>& files, int& named) {
    // The t=t in this prefix picks out pictures sent as a file. Those sent directly lack it and
    // are copied through unchanged, so output that mixes both kinds can be compared as well.
    static const std::string head = "\x1b_Ga=T,f=100,t=t,q=2,C=1,i=";
    std::string s;
    std::size_t at = 0;
    for (std::size_t k; (k = out.find(head, at)) != std::string::npos;) {
        s.append(out, at, k - at);
        const std::size_t semi = out.find(';', k), end = out.find("\x1b\\", k);
        const std::string keys = out.substr(k + head.size(), semi - k - head.size());  // 2,X=5,Y=4,z=1,S=123
        const std::size_t comma = keys.find(','), size_at = keys.rfind("S=");
        const std::string path = term_images::unbase64(out.substr(semi + 1, end - semi - 1));
        const auto f = files.find(path);
        // ADD_FAILURE does not leave the function, so an empty string is returned to stop here
        // instead of reading past the end of the map.
        if (f == files.end() || size_at == std::string::npos) {
            ADD_FAILURE() << "no such file: " << path << " (" << keys << ")";
            return "";
        }
        EXPECT_EQ(keys.substr(size_at + 2), std::to_string(f->second.size())) << "S= is the file's size";
        // The middle keys keep their trailing comma. For 2,X=5,Y=4,z=1,S=123 the id is 2 and
        // X=5,Y=4,z=1, is passed on; for a whole picture, 1,S=123, the middle is empty.
        s += term::kitty_png(f->second, std::stoi(keys.substr(0, comma)), keys.substr(comma + 1, size_at - comma - 1));
        ++named;
        // Steps over the two bytes of ESC \, so that the next search and the copied text start
        // after this escape.
        at = end + 2;
    }
    return s + out.substr(at);
}

}  // namespace

TEST(TermImageShown, SamePictureCostsNothingAChangeOnlyWhatChanged) {
    using G = TermGraphics;
    term::ShownImage sixel;
    const std::string first = sixel.show(picture(16, 24, 0), G::Sixel);
    // The literal is split before the 7 because a hex escape takes in every hex digit that
    // follows; unsplit, it would be read as \x1b7. The same goes for the 8 that restores the
    // cursor.
    EXPECT_EQ(first.rfind("\x1b" "7\x1b[?80h\x1b[?8452h\x1b[1;1H\x1bP", 0), 0u) << "cursor saved, modes, top-left";
    // 18 characters: 2 for the end of the sixel string, 8 and 6 for the two mode resets, 2 for
    // restoring the cursor. The modes are reset in the reverse order of setting.
    EXPECT_EQ(first.substr(first.size() - 18), "\x1b\\\x1b[?8452l\x1b[?80l\x1b" "8");
    EXPECT_EQ(count(first, "-"), 3u) << "four bands of six rows";
    EXPECT_EQ(sixel.show(picture(16, 24, 0), G::Sixel), "") << "unchanged";
    term::Indexed changed = picture(16, 24, 0);
    changed.px[20 * 16 + 3] = 1;  // one pixel in the last band: that pixel alone, the bands above skipped
    // Row 20 lies in the fourth band (rows 18 to 23), hence three - to skip three bands. It is the
    // band's third row, bit value 4, and ? plus 4 is C; the three ? before it leave columns 0 to 2
    // untouched. The stated height, 21, ends at the changed row.
    EXPECT_EQ(sixel.show(changed, G::Sixel),
              "\x1b" "7\x1b[?80h\x1b[?8452h\x1b[1;1H\x1bP0;1;0q\"1;1;16;21#0;2;100;100;100#1;2;0;0;0---#1???C\x1b\\"
              "\x1b[?8452l\x1b[?80l\x1b" "8");
    // the same colours in another palette order are the same picture
    term::Indexed reordered = changed;
    // Swapping the palette and flipping every index leaves each pixel's colour as it was, so a
    // comparison of indices alone would wrongly see a new picture.
    std::swap(reordered.palette[0], reordered.palette[1]);
    for (auto& px : reordered.px) px = static_cast<std::uint8_t>(1 - px);
    EXPECT_EQ(sixel.show(reordered, G::Sixel), "");

    term::ShownImage kitty;
    const std::string k1 = kitty.show(picture(8, 8, 0), G::Kitty);
    EXPECT_EQ(count(k1, "a=d"), 0u);
    const std::string k2 = kitty.show(picture(8, 8, 1), G::Kitty);
    EXPECT_EQ(k2.find("\x1b" "7" + term::kitty_delete(term::kImageId) + "\x1b[1;1H\x1b_Ga=T"), 0u)
        << "the cell size unknown: the old image goes before the new whole one";
    EXPECT_TRUE(kitty.showing());
    EXPECT_EQ(kitty.leave(), term::kitty_delete(term::kImageId));
    EXPECT_FALSE(kitty.showing());
    EXPECT_EQ(sixel.leave(), "") << "sixel pixels go with their cells";
    // This is the picture shown last before leaving. It would cost nothing if leave() had not also
    // made the object forget it.
    EXPECT_NE(kitty.show(picture(8, 8, 1), G::Kitty), "") << "after leaving, shown again";
}

TEST(TermImageShown, KittyChangesArePicturesOfTheChangedRectangleOverTheOldOne) {
    using G = TermGraphics;
    term::ShownImage kitty;
    // noise, as costly as a busy plot
    term::Indexed p = picture(64, 48, 0);
    // A fixed seed gives the same noise on every run. The multiplication wraps in 32 bits, and the
    // shift binds tighter than the &, so bit 30 decides each pixel.
    std::uint32_t seed = 1;
    for (auto& px : p.px) px = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 30 & 1);
    // Both corners of the later change start at 0, whatever the noise put there, so setting them
    // to 1 is certain to change them.
    p.px[20 * 64 + 13] = p.px[21 * 64 + 15] = 0;
    const std::size_t whole = kitty.show(p, G::Kitty, 8, 16).size();
    // a 3x2 rectangle from pixel (13, 20): cell row 2, column 2, offsets 5 and 4 within it
    p.px[20 * 64 + 13] = p.px[21 * 64 + 15] = 1;
    const std::string patch = kitty.show(p, G::Kitty, 8, 16);
    // With 8x16 cells, 13 is one cell and 5 pixels, and 20 is one cell and 4 pixels; cursor
    // positions count from 1, hence 2;2. The patch takes the next id, 2, and lies above the whole
    // picture through z=1.
    EXPECT_EQ(patch.find("\x1b" "7\x1b[2;2H\x1b_Ga=T,f=100,q=2,C=1,i=2,X=5,Y=4,z=1,m=0;"), 0u) << patch;
    EXPECT_EQ(count(patch, "a=d"), 0u) << "the old picture stays under it";
    // The data runs from m=0; to the first ESC \, which holds only because the patch fits in a
    // single chunk.
    const std::size_t data = patch.find("m=0;") + 4, end = patch.find("\x1b\\");
    const auto png = term_images::unbase64(patch.substr(data, end - data));
    ASSERT_GT(png.size(), 24u);
    // A PNG has 8 bytes of signature, then the length and name of IHDR, so width and height stand
    // at bytes 16 to 23, high byte first. The explicit length keeps the zero bytes in the string.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\3\0\0\0\2", 8)) << "3x2 pixels";
    EXPECT_NE(png.find("tRNS"), std::string::npos) << "the unchanged pixels transparent";
    EXPECT_LT(patch.size(), whole);

    // pictures over it up to a limit; then the whole picture again, the others deleted
    int patches = 1;
    std::string s;
    for (int i = 0; i < 200; ++i) {
        // The largest index is 199 * 7 = 1393, below 3072, so no pixel is flipped twice in the
        // loop and every round has something to send.
        p.px[static_cast<std::size_t>((i * 7) % (64 * 48))] ^= 1;
        s = kitty.show(p, G::Kitty, 8, 16);
        if (s.find(",i=1,") != std::string::npos) break;
        ++patches;
    }
    ASSERT_NE(s.find("\x1b[1;1H\x1b_Ga=T,f=100,q=2,C=1,i=1,"), std::string::npos);
    EXPECT_GT(patches, 2);
    // The whole picture has id 1 and the patches 2 to patches + 1. Each must be deleted exactly
    // once, while patches + 2 was not used and must not appear.
    for (int id = 1; id <= patches + 2; ++id)
        EXPECT_EQ(count(s, term::kitty_delete(id)), id <= patches + 1 ? 1u : 0u) << id;
    EXPECT_EQ(count(kitty.leave(), "a=d"), 1u) << "only the whole picture is left";
}

TEST(TermImageShown, KittyPicturesThroughAStoreAreTheDirectPngsInFiles) {
    using G = TermGraphics;
    // a whole picture, two changed rectangles, a picture of another size, a change of it
    std::vector<term::Indexed> steps{picture(64, 48, 0)};
    std::uint32_t seed = 7;
    for (auto& px : steps[0].px) px = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 30 & 1);
    steps.push_back(steps.back());
    steps.back().px[20 * 64 + 13] ^= 1;
    steps.push_back(steps.back());
    steps.back().px[40 * 64 + 60] ^= 1;
    steps.push_back(picture(32, 16, 1));
    steps.push_back(steps.back());
    steps.back().px[5] = 0;

    term::ShownImage direct_shown;
    std::string direct;
    for (const term::Indexed& p : steps) direct += direct_shown.show(p, G::Kitty, 8, 16);
    direct += direct_shown.leave();
    ASSERT_EQ(count(direct, "\x1b_Ga=T"), 5u);
    ASSERT_EQ(count(direct, ",z=1,"), 1u) << "the pictures over the whole one: " << count(direct, ",z=");

    // fails: the store that fails at that call (0: never), or always
    struct Case {
        // named is how many of the five pictures are expected to go as files: all, all but the
        // second, or none.
        int fails;
        bool always;
        int named;
    };
    for (const Case c : {Case{0, false, 5}, Case{2, false, 4}, Case{1, true, 0}}) {
        std::map<std::string, std::string> files;
        int calls = 0;
        // Stands in for the disk: an empty path means failure. The call is counted before that, so
        // with the second failing the paths are numbered 1, 3, 4 and 5.
        const term::PictureStore store = [&](std::string_view png) -> std::string {
            ++calls;
            if (c.always || calls == c.fails) return "";
            const std::string path = "/tmp/tty-graphics-protocol-" + std::to_string(calls);
            files[path] = std::string(png);
            return path;
        };
        term::ShownImage shown;
        std::string out;
        for (const term::Indexed& p : steps) out += shown.show(p, G::Kitty, 8, 16, &store);
        out += shown.leave();
        EXPECT_EQ(calls, 5) << "only the pictures sent are stored";
        EXPECT_EQ(count(out, "t=t"), static_cast<std::size_t>(c.named)) << c.fails;
        // Only direct transmission carries m=, so the count tells how many chunks went that way.
        // The second picture is a one-pixel change and needs a single chunk.
        EXPECT_EQ(count(out, "m="), c.always ? count(direct, "m=") : c.named == 4 ? 1u : 0u) << "one failed: it goes direct";
        int named = 0;
        // With the files put back as direct escapes, the strings must match byte for byte, which
        // also checks cursor moves, ids, layers and deletions.
        EXPECT_EQ(files_inlined(out, files, named), direct) << "the same bytes but for the pictures' transmission";
        EXPECT_EQ(named, c.named);
    }
}

TEST(TermDetection, QueriesAnswersAndTheTimeLimit) {
    using G = TermGraphics;
    using namespace std::chrono_literals;
    // The clock is read once and later moments are offsets from t0, so the one-second limit is
    // tested without waiting.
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
    // The device attributes are the last answer expected, so they end the detection before the
    // time limit; the 4 among them means sixel.
    EXPECT_EQ(d.feed("a\x1b[?62;4c", t0 + 10ms), "a");
    EXPECT_FALSE(d.due());
    EXPECT_EQ(d.graphics(), G::Sixel);

    // the query through a file only where the graphics query goes, its file made only then
    int made = 0;
    // The number in the path and the counter show both which call made a file and that no other
    // calls happened.
    const auto file = [&made] { return "/tmp/tty-graphics-protocol-" + std::to_string(++made); };
    EXPECT_NE(term::Detection(G::Auto, "xterm").start(t0, true, file).find("t=t,f=24;" + term::base64("/tmp/tty-graphics-protocol-1")),
              std::string::npos);
    // kitty images wanted: the query through a file alone
    const std::string forced = term::Detection(G::Kitty, "xterm").start(t0, true, file);
    EXPECT_EQ(forced.find("i=31"), std::string::npos);
    EXPECT_NE(forced.find("i=32,"), std::string::npos);
    // no graphics query (another option, the Linux console, inside screen): no file
    struct NoQuery {
        G wanted;
        const char* term;
        bool kitty_query;
    };
    for (const NoQuery& c : {NoQuery{G::Sixel, "xterm", true},
                             NoQuery{G::Braille, "xterm", true}, NoQuery{G::Auto, "linux", true},
                             NoQuery{G::Auto, "xterm", false}})
        EXPECT_EQ(term::Detection(c.wanted, c.term).start(t0, c.kitty_query, file).find("\x1b_G"), std::string::npos)
            << c.term << " " << static_cast<int>(c.wanted);
    // One file for Auto and one for Kitty above; the four cases without a graphics query added
    // none.
    EXPECT_EQ(made, 2);

    // silent: braille when the time is up, a late answer still counts
    term::Detection late(G::Auto, "xterm-256color");
    EXPECT_EQ(late.start(t0, false).find("\x1b_G"), std::string::npos) << "no graphics query";
    late.tick(t0 + 999ms);
    EXPECT_TRUE(late.due());
    // The limit is inclusive: at 999 ms the answers are still awaited, at exactly 1000 ms no
    // longer.
    late.tick(t0 + 1000ms);
    EXPECT_FALSE(late.due());
    EXPECT_EQ(late.left_ms(t0 + 1000ms), 0);
    EXPECT_EQ(late.graphics(), G::Braille);
    EXPECT_EQ(late.feed("\x1b[?62;4c", t0 + 5s), "");
    EXPECT_EQ(late.graphics(), G::Sixel);

    // the input ends: what came so far decides
    term::Detection ended(G::Auto, "xterm");
    ended.start(t0, true);
    // The answer gives height before width, 16 then 8. It says nothing about graphics and does not
    // end the detection, so stop() has to.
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
    // Lengths 0 to 6 cover each padding twice or more. The last case reaches both ends of the
    // alphabet: 00 FF FE splits into 0, 15, 63 and 62, which are A, P, / and +. Its explicit
    // length keeps the leading zero byte.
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
    // xtermish shows that a bare prefix is not enough, while xterm-new-thing above passes with an
    // unknown ending after the hyphen.
    for (const char* name : {"no-such-terminal", "dumb", "vt100", "linux", "xtermish", "", "ansi", "sun-color"})
        EXPECT_FALSE(term::xterm_like(name)) << name;
}
