// The real programs in pipe mode: keys from standard input, pages on standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/program_run.hpp"

namespace fs = std::filesystem;

namespace {

struct PipeRun {
    fs::path dir;
    int status = -1;
    std::string out;
    std::vector<std::string> pages;
};

// Runs `bin` in a fresh directory with `input` on standard input.
PipeRun run_piped(const std::string& bin, const std::string& input, const std::string& launcher = "",
                  const std::string& args = "") {
    PipeRun r;
    r.dir = program_run::fresh_dir("pipe");
    if (!launcher.empty()) {
        std::ofstream(r.dir / "trasn.exe") << launcher;
        fs::permissions(r.dir / "trasn.exe", fs::perms::owner_all);
    }
    const program_run::Result ran = program_run::run(r.dir, "'" + bin + "' " + args, input);
    r.status = ran.status;
    r.out = ran.out;
    r.pages = program_run::pages_of(r.out);
    return r;
}

std::vector<std::string> lines_of(const std::string& page) {
    std::vector<std::string> v;
    std::stringstream ss(page);
    for (std::string l; std::getline(ss, l);) v.push_back(l);
    return v;
}

}  // namespace

TEST(PipeMode, MenuPageThenTheChosenCalculator) {
    const PipeRun r = run_piped(CIRCUITS_BIN, "\033[B\r");
    EXPECT_EQ(r.status, 0);
    ASSERT_GE(r.pages.size(), 1u);
    const auto menu = lines_of(r.pages[0]);
    ASSERT_EQ(menu.size(), 25u);
    EXPECT_EQ(menu[3], "║            Курсовое проектирование часть 1              ║");
    EXPECT_EQ(menu[6], "   Расчет результирующего напряжения");
    EXPECT_EQ(menu[22], "   Выход");
    EXPECT_EQ(menu[24], "");
}

TEST(PipeMode, ExitWithoutLauncherIsTheErrorStop) {
    for (const char* bin : {CIRCUITS_BIN, LINES_BIN}) {
        const PipeRun r = run_piped(bin, "\r");
        EXPECT_EQ(r.status, 53) << bin;
        ASSERT_FALSE(r.pages.empty());
        const auto last = lines_of(r.pages.back());
        ASSERT_EQ(last.size(), 25u);
        EXPECT_EQ(last[24], "Error 53  at pgm-ctr: 0") << bin;
    }
}

TEST(PipeMode, ExitStartsTheLauncherInPlaceOfTheProgram) {
    const PipeRun r = run_piped(LINES_BIN, "\033[A\033[B\r", "#!/bin/sh\necho launched $0 $$\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("launched ./trasn.exe"), std::string::npos) << r.out;
    ASSERT_EQ(r.pages.size(), 1u);  // the menu page, written before the launcher starts
}

TEST(PipeMode, EscapeSequencesAndUtf8AreKeys) {
    // Home, End, PgUp via several terminal dialects, then Up: line 16 of lines is highlighted; nothing
    // shows colours in a page, so check that the program stays in the menu and ends cleanly.
    const PipeRun r = run_piped(LINES_BIN, "\033[1~\033OF\033[5~\033[6~\033[Aйx\033");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.pages.size(), 1u);
}

TEST(PipeMode, PlotPagesAlsoAsPng) {
    // lines, menu line 8: the cable's cross-section; a key leaves it for the entry screen
    std::string keys;
    for (int i = 0; i < 8; ++i) keys += "\033[B";
    const PipeRun r = run_piped(LINES_BIN, keys + "\r ", "", "--png .");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.pages.size(), 3u);  // menu, drawing, entry screen
    EXPECT_NE(r.pages[1].find("D"), std::string::npos);
    std::ifstream png(r.dir / "page-0002.png", std::ios::binary);
    ASSERT_TRUE(png.good()) << "no PNG for the plot page";
    char head[24] = {};
    png.read(head, sizeof head);
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    const auto be32 = [&](int at) {
        return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(be32(16), 640);  // 320x200 at twice the size
    EXPECT_EQ(be32(20), 400);
}
