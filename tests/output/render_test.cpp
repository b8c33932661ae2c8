// Pictures of the machine: cells of 8x16 glyphs in the text palette, blinking, the cursor, the doubled
// plot screen, the font, PNG files, and the pipe's pictures of its pages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "shell/menu.hpp"
#include "shell/pipe.hpp"
#include "shell/plot.hpp"
#include "shell/png.hpp"
#include "shell/render.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"
#include "tests/support/plot_hash.hpp"
#include "tests/support/png_file.hpp"

namespace fs = std::filesystem;

namespace {

using calculator_test::output_path;
using plot_hash::fnv1a;
using png_file::hex;
using png_file::read_png;

// The colours of the 8x16 block of text cell (row, col), from 1, and whether they draw glyph g in
// fg over bg.
::testing::AssertionResult cell_shows(const Image& img, int row, int col, const std::array<std::uint8_t, 16>& g,
                                      std::uint32_t fg, std::uint32_t bg) {
    // The cell's top left pixel is (8*(col-1), 16*(row-1)): cell (3,6) covers x 40 to 47 and y 32
    // to 47. The first wrong pixel ends the comparison and is named in the message.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a glyph byte is the leftmost pixel, so x=0 shifts by 7 and x=7 by 0.
            const std::uint32_t want = (g[static_cast<std::size_t>(y)] >> (7 - x)) & 1 ? fg : bg;
            const std::uint32_t got = img.at(8 * (col - 1) + x, 16 * (row - 1) + y);
            if (got != want)
                return ::testing::AssertionFailure() << "cell " << row << "," << col << " pixel " << x << "," << y
                                                     << ": " << hex(got) << " instead of " << hex(want);
        }
    }
    return ::testing::AssertionSuccess();
}

// One picture for several tests: a background above 7, a blinking cell with the cursor on it, and
// the last cell of the screen. Moving the cursor or these cells changes what the tests below
// expect.
Machine text_machine() {
    Machine m;
    m.cell(3, 5) = Cell{U'Ф', 14, 9};        // background 9 shows as 1
    m.cell(3, 6) = Cell{U'Ж', 16 + 4, 7};    // blinking red
    m.cell(25, 80) = Cell{U'╬', 15, 15};
    m.row = 3;
    m.col = 6;
    return m;
}

}  // namespace

TEST(RenderText, CellsAreGlyphsInThePaletteWithBackgroundsOfThreeBits) {
    const Machine m = text_machine();
    const Image img = render(m);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 400);
    // Three bytes a pixel, with no padding between the rows.
    ASSERT_EQ(img.rgb.size(), 640u * 400u * 3u);
    EXPECT_TRUE(cell_shows(img, 3, 5, text_glyph(U'Ф'), kTextRgb[14], kTextRgb[1]));
    EXPECT_TRUE(cell_shows(img, 3, 6, text_glyph(U'Ж'), kTextRgb[4], kTextRgb[7]));
    // Background 15 loses its top bit and shows as 7, while the foreground keeps all four bits and
    // stays 15.
    EXPECT_TRUE(cell_shows(img, 25, 80, text_glyph(U'╬'), kTextRgb[15], kTextRgb[7]));
    // A cell never written to has the defaults, 7 on 0.
    EXPECT_TRUE(cell_shows(img, 1, 1, text_glyph(U' '), kTextRgb[7], kTextRgb[0]));
    EXPECT_EQ(kTextRgb[6], 0xAA5500u);  // brown, not dark yellow
}

TEST(RenderText, BlinkingTextAndTheCursorFollowThePhase) {
    const Machine m = text_machine();
    // The phase says what is visible at this moment: text is for blinking characters, cursor for
    // the cursor.
    const Image both = render(m, {.text = true, .cursor = true});
    const Image neither = render(m, {.text = false, .cursor = false});
    // the blinking cell keeps only its background; the cursor stands under it in its foreground
    EXPECT_TRUE(cell_shows(neither, 3, 6, text_glyph(U' '), kTextRgb[4], kTextRgb[7]));
    // The expected cell is the glyph with the cursor's lines filled across all eight pixels, drawn
    // in the cell's own foreground.
    std::array<std::uint8_t, 16> underlined = text_glyph(U'Ж');
    for (int y = kCursorTop; y <= kCursorBottom; ++y) underlined[static_cast<std::size_t>(y)] = 0xFF;
    EXPECT_TRUE(cell_shows(both, 3, 6, underlined, kTextRgb[4], kTextRgb[7]));
    // nothing else changes
    int differing = 0;
    // Differences are counted over the whole picture and then inside cell (3,6) alone. Equal
    // counts mean that no pixel outside the cell depends on the phase.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) differing += both.at(x, y) != neither.at(x, y);
    int in_cell = 0;
    for (int y = 32; y < 48; ++y)
        for (int x = 40; x < 48; ++x) in_cell += both.at(x, y) != neither.at(x, y);
    EXPECT_EQ(differing, in_cell);
    // Without a phase, blinking text is shown and the cursor is not; the golden pictures below
    // rely on this.
    EXPECT_EQ(render(m), render(m, {.text = true, .cursor = false}));
}

TEST(RenderText, TheCursorAfterTheLastColumnStaysInIt) {
    Machine m;
    m.row = 25;
    // Column 81 is where the cursor stands after a character in column 80. Drawn there it would
    // lie outside the 640 pixels, so it has to show in column 80.
    m.col = 81;
    const Image img = render(m, {.text = true, .cursor = true});
    // 399 - 15 = 384 is the top pixel line of row 25. The cursor is checked at the right and left
    // edge of column 80, x 639 and 632; the cell's lowest line, 399, stays background.
    EXPECT_EQ(img.at(639, 399 - 15 + kCursorTop), kTextRgb[7]);
    EXPECT_EQ(img.at(632, 399 - 15 + kCursorBottom), kTextRgb[7]);
    EXPECT_EQ(img.at(639, 399), kTextRgb[0]);
}

TEST(RenderPlot, EveryPixelIsATwoByTwoSquareAndThereIsNoCursor) {
    Session s;
    Plot plot(s.con);
    plot.enter();
    // Background 15 with palette 0, in which the plot colours 1, 2 and 3 appear as text colours 2,
    // 4 and 6.
    plot.colors(15, 0);
    plot.point(0, 0, 1);
    plot.point(319, 199, 2);
    plot.point(100, 50, 3);
    // The cursor is asked for on purpose: the plot screen has to ignore it.
    const Image img = render(s.con.machine(), {.text = false, .cursor = true});
    // Plot point (x,y) covers the pixels from (2x,2y) to (2x+1,2y+1), so (319,199) ends exactly at
    // (639,399).
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            EXPECT_EQ(img.at(dx, dy), kTextRgb[2]);              // green
            EXPECT_EQ(img.at(638 + dx, 398 + dy), kTextRgb[4]);  // red
            EXPECT_EQ(img.at(200 + dx, 100 + dy), kTextRgb[6]);  // brown
        }
    }
    // The pixels just right of and below the first square are background again, so a point does
    // not spread beyond its 2x2 square.
    EXPECT_EQ(img.at(2, 0), kTextRgb[15]);
    EXPECT_EQ(img.at(0, 2), kTextRgb[15]);
    EXPECT_EQ(img.at(4, 14), kTextRgb[15]);  // where the text cursor (1,1) would be
}

TEST(RenderFont, EveryUpperCodePageCharacterHasAGlyphOfItsOwn) {
    // Code page 866 from 128 to 255. Fonts that draw the double box lines as single ones, or that
    // lack the half blocks, fail here.
    const std::u32string upper = U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■ ";
    // Guards the list itself: a character lost or doubled in editing would otherwise weaken the
    // check unnoticed.
    ASSERT_EQ(upper.size(), 128u);
    // U+10FFFF is a noncharacter that no font draws, so its glyph is the one given for characters
    // the font lacks.
    const auto& fallback = text_glyph(U'\U0010FFFF');
    std::set<std::array<std::uint8_t, 16>> seen;
    for (char32_t c : upper) {
        const auto& g = text_glyph(c);
        EXPECT_NE(g, fallback) << utf8(c);
        // The insertion fails if an earlier character has the same 16 bytes, which catches
        // look-alikes as well as gaps.
        EXPECT_TRUE(seen.insert(g).second) << utf8(c) << " looks like another character";
    }
    for (char32_t c = 0x21; c < 0x7F; ++c) EXPECT_NE(text_glyph(c), fallback) << utf8(c);
    const std::array<std::uint8_t, 16> blank{};
    EXPECT_EQ(text_glyph(U' '), blank);
    EXPECT_EQ(text_glyph(U'\x01'), blank);  // control characters show nothing
}

// Changes with the font, the palette or the menu drawing: look at the pictures before taking new values.
TEST(RenderGolden, MenuAndPlot) {
    // The title mixes Cyrillic letters, shades, half blocks and box lines, so a change to any of
    // these glyphs shows in the hash.
    static constexpr Program kProgram{
        "test",
        {"╔═════════════════════════════════════════════════════════╗",
         "║                   Проверка картинки                     ║",
         "║                                                         ║",
         "║    Гг Пп Фф Ёё Жж Щщ Юю Яя ░▒▓ █▄▌▐▀ ┌┬┐╔╦╗╒╤╕╓╥╖ №√∙   ║",
         "╚═════════════════════════════════════════════════════════╝"},
        {"   Строка 1", "   Строка 2", "   Строка 3", "   Строка 4", "   Строка 5", "   Строка 6",
         "   Строка 7", "   Строка 8", "   Строка 9", "   Строка 10", "   Строка 11", "   Строка 12",
         "   Строка 13", "   Строка 14", "   Строка 15", "   Строка 16", "   Выход"},
        {},
        false};
    Session s;
    s.run([](Console& con) {
        Real index = 3;
        con.cls();
        draw_menu(con, kProgram, index);
        con.locate(25, 1);
        // 16 added to the foreground makes the text blink, here colour 14 on 4; the default phase
        // draws it visible.
        con.color(16 + 14, 4);
        con.write("Мигает");
    });
    const Machine& m = s.con.machine();
    // The picture is written before the hash is compared, so the file is there to look at when the
    // hash no longer matches.
    EXPECT_TRUE(write_png(render(m), output_path("render_menu.png")));
    EXPECT_EQ(fnv1a(render(m)), 1504673344917139624ull);

    Session p;
    p.run([](Console& con) {
        Plot plot(con);
        plot.enter();
        plot.colors(15, 0);
        con.locate(1, 1);
        con.print("      График Ф(t), Г и П");
        // The last argument is the height of the axis: (180 - 10) / 2 + 10 = 95, midway between
        // top and bottom, where the value 0 of the range -1.2 to 1.2 falls.
        plot.frame(60, 10, 300, 180, (180 - 10) / 2 + 10);
        for (Real t = 0; t <= 6.28; t = t + Real(6.28) / 100)
            plot.curve_point(t, sin(t), 0, 6.28, -1.2, 1.2, 60, 10, 300, 180, 1);
        // The centre (180,95) is the middle of the frame, as (60 + 300) / 2 = 180.
        plot.circle(180, 95, 60, 2);
    });
    EXPECT_TRUE(write_png(render(p.con.machine()), output_path("render_plot.png")));
    EXPECT_EQ(fnv1a(render(p.con.machine())), 15415946644884159909ull);
}

TEST(RenderPng, WritesThePictureAndReportsFailure) {
    const Image img = render(text_machine(), {.text = true, .cursor = true});
    const std::string path = output_path("render_png_test.png");
    ASSERT_TRUE(write_png(img, path));
    // Read back and compared pixel by pixel, so the encoding may change as long as the picture
    // does not.
    EXPECT_EQ(read_png(path), img);
    // The directory does not exist, so the file cannot be opened; the failure comes back as false.
    EXPECT_FALSE(write_png(img, "/nonexistent-dir/x.png"));
}

// The pictures are palettes of the fewest bits their colours need, and read back as the same pixels.
TEST(RenderPng, PaletteOfTheBitsTheColoursNeed) {
    Image many;  // more colours than a palette holds
    many.rgb.resize(3 * static_cast<std::size_t>(many.width) * static_cast<std::size_t>(many.height));
    // Pixel k takes its low byte as red and the next byte as green, giving 65536 different colours
    // before they repeat; pixel 257 is (1,1,0).
    for (std::size_t k = 0; 3 * k < many.rgb.size(); ++k) {
        many.rgb[3 * k] = static_cast<std::uint8_t>(k);
        many.rgb[3 * k + 1] = static_cast<std::uint8_t>(k >> 8);
    }
    Image two(many);
    // i / 3 is the pixel's number, so its three bytes agree: every fifth pixel is white and the
    // rest are black.
    for (std::size_t i = 0; i < two.rgb.size(); ++i) two.rgb[i] = (i / 3) % 5 == 0 ? 0xFF : 0x00;
    Session plot;
    plot.run([](Console& con) {
        Plot p(con);
        p.enter();
        p.colors(15, 0);
        p.circle(160, 100, 60, 2);
    });
    struct Case {
        const char* name;
        Image img;
        int depth, colour_type;  // IHDR: 3 palette, 2 RGB
    };
    // The text picture has six colours. They need three bits, but PNG palettes come in 1, 2, 4 or
    // 8, hence 4. Two colours fit in one bit, and beyond 256 no palette is possible, leaving RGB
    // with 8 bits a channel.
    const Case cases[] = {
        {"text", render(text_machine(), {.text = true, .cursor = true}), 4, 3},
        {"two colours", two, 1, 3},
        {"many colours", many, 8, 2},
    };
    for (const Case& c : cases) {
        const std::string png = encode_png(c.img);
        // The 8 bytes of signature and the 25 of the IHDR chunk make 33, and a picture needs more
        // than that. After the signature, length, type, width and height, the depth is byte 24 and
        // the colour type byte 25.
        ASSERT_GT(png.size(), 33u) << c.name;
        EXPECT_EQ(png[24], c.depth) << c.name;
        EXPECT_EQ(png[25], c.colour_type) << c.name;
        const std::string path = output_path("render_png_" + std::to_string(c.depth) + ".png");
        ASSERT_TRUE(write_png_file(png, path)) << c.name;
        EXPECT_TRUE(read_png(path) == c.img) << c.name;
    }
    // the plot screen: its four colours, each pixel a square
    const std::string path = output_path("render_png_plot.png");
    // The plot is stored at 320x200, and the 2 doubles each pixel in the file, so it reads back
    // equal to the rendered 640x400 screen.
    ASSERT_TRUE(write_png(plot.con.machine().plot, path, 2));
    EXPECT_TRUE(read_png(path) == render(plot.con.machine()));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Just enough of the file to reach the colour type at byte 25.
    unsigned char head[26] = {};
    EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    // Two bits a pixel are enough for the four plot colours.
    EXPECT_EQ(head[24], 2);
    EXPECT_EQ(head[25], 3);
}

TEST(PipePictures, EveryPageTextOrPlotIsWrittenAsItsPicture) {
    // The process number keeps test runs going on at the same time out of each other's directory;
    // leftovers under the same name are removed first, since an old page would upset the check for
    // a missing one.
    const fs::path dir = output_path("pipe-pictures-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The device gets an input that is at its end from the start and an output that swallows
    // everything; only the picture files matter here.
    const int null_in = ::open("/dev/null", O_RDONLY), null_out = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(null_in, 0);
    ASSERT_GE(null_out, 0);
    auto pipe = make_pipe_device(PipeOptions{dir.string()}, null_in, null_out);
    Console con(*pipe);
    std::vector<Image> pages;
    con.color(15, 1);
    con.cls();
    con.print("Страница 1");
    // Each expected picture is taken before the switch of screens, because the machine afterwards
    // holds the next page.
    pages.push_back(render(con.machine()));
    Plot plot(con);
    plot.enter();  // the text page is done
    plot.line(0, 0, 319, 199);
    pages.push_back(render(con.machine()));
    plot.exit();  // the plot page is done
    ::close(null_in);
    ::close(null_out);
    ASSERT_EQ(read_png((dir / "page-0001.png").string()), pages[0]);
    ASSERT_EQ(read_png((dir / "page-0002.png").string()), pages[1]);
    // The text page after the plot has not been completed, so it has no file yet. The check has to
    // run while con and pipe still exist.
    EXPECT_FALSE(fs::exists(dir / "page-0003.png"));
}
