// Sessions of every lines calculator saved and opened again.
#include "../support/session_round_trip.hpp"
#include "lines/calculators.hpp"

// Each instance takes a menu line number of the lines program and hands it to the shared
// round-trip check. The replay tests further down come at the same file format from the other
// side, with session text written by hand.
class LinesSessionFiles : public testing::TestWithParam<int> {};

TEST_P(LinesSessionFiles, OpenedSessionEndsOnTheScreenItWasSavedOn) {
    const int compared = session_round_trip::check(lines::program(), GetParam(),
                                                   6'000'000ull * static_cast<unsigned>(GetParam()), 150);
    // The count must exceed 10, so a round trip that compared almost nothing cannot pass.
    EXPECT_GT(compared, 10);
}

INSTANTIATE_TEST_SUITE_P(MenuLine, LinesSessionFiles, testing::Range(1, 17));

namespace {

const std::string kImpedance = "menu 6: Расчет входного сопротивления длинной линии без потерь\n"
                               "длину волны, (м) lambda=? 1\n"
                               "волновое сопротивление, (Ом) Zв=? 3\n"
                               "резистивное сопротивление нагрузки, (Ом) Rн=? 1E6\n";
const std::string kLoadX = "реактивное сопротивление нагрузки, (Ом) Xн=? 0.001\n";

struct FileCase {
    const char* what;
    std::string text;       // after the heading line
    // find_misfit must report this number without running a calculator, while on_screen checks the
    // real replay of the same text.
    int stopped;            // the line the replay stops at, 0: none
    const char* on_screen;  // a row of the screen where the user takes over
};

}  // namespace

TEST(SessionFile, EditedCutAndMisplacedLinesStopTheReplayWhereTheyNoLongerFit) {
    const FileCase cases[] = {
        {"as saved", kImpedance + kLoadX + "длину линии, (м) L=? 2\n", 0, " Повторить (Да-1, Нет-0)?"},
        // an open circuit skips the reactance: its line is offered at the next prompt
        {"another way",
         "menu 6: x\nдлину волны, (м) lambda=? 1\nволновое сопротивление, (Ом) Zв=? 3\n"
         "резистивное сопротивление нагрузки, (Ом) Rн=? -1\n" + kLoadX,
         6, " длину линии, (м) L=? 0.001"},
        {"cut in a line", kImpedance + "реактивное сопротивление нагрузки, (Ом) Xн=? 0.0", 6,
         "  реактивное сопротивление нагрузки, (Ом) Xн=? 0.0"},
        {"taken back", kImpedance + kLoadX + "[back] 2\n# a note\n\nрезистивное сопротивление нагрузки, (Ом) Rн=? -1\n",
         0, " длину линии, (м) L=?"},
        // "Выход" is never started from a file
        {"the launcher", kImpedance + "menu 0: Выход\n", 6, "  реактивное сопротивление нагрузки, (Ом) Xн=?"},
        {"a calculator cut short", "menu 6: x\nдлину волны, (м) lambda=? 1\nmenu 14: y\n", 4,
         " волновое сопротивление, (Ом) Zв=?"},
        {"not understood", kImpedance + "что-то без знака вопроса\n", 6, "  реактивное сопротивление нагрузки, (Ом) Xн=?"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = session_file_heading("lines") + "\n" + c.text;
        std::string error;
        const SessionFile f = parse_session(text, "lines", error);
        ASSERT_EQ(error, "");
        EXPECT_EQ(find_misfit(lines::program(), f).line, c.stopped);
        Session s;
        s.con.open(f.runs, [](std::size_t, std::size_t) {});
        // The script holds no keys, so once the replay hands over, the first read ends the run and
        // leaves that prompt on screen.
        EXPECT_EQ(s.run([](Console& con) { run_menu(con, lines::program()); }).end, End::InputEnded);
        EXPECT_EQ(s.row(s.con.machine().row), c.on_screen) << s.screen();
        EXPECT_TRUE(s.script.launched == std::nullopt);
    }
}

// An empty expected error means the text is accepted. The binary case passes its length, 20
// characters of heading plus 3 bytes, because construction from a plain literal would stop at the
// NUL.
TEST(SessionFile, OnlyASessionOfThisProgramIsOpened) {
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {session_file_heading("circuits") + "\nmenu 1: x\n", "circuits"},
        {std::string("lines 1.0.0 session\n\0\1\2", 23), "binary"},
        {"lines\xff\xfe session\n", "binary"},
        {"Расчет\n", "not a session"},
        {"", "not a session"},
        {"lines 0.9.0 session\r\nmenu 6: x\r\n", ""},  // another version, lines ended by CR LF
    };
    for (const auto& c : cases) {
        std::string error;
        parse_session(c.text, "lines", error);
        EXPECT_EQ(error, c.error) << c.text;
    }
}
