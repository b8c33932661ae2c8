// A terminal smaller than the screen in tmux: the cut sides and the size needed are shown, and growing
// to 80x25 brings the whole screen back.
#include <gtest/gtest.h>

#include <string>

#include "../support/tmux_pane.hpp"

using tmux_pane::Pane;
using namespace std::chrono_literals;

namespace {

constexpr const char* kStatus = "⌄ 80x25 needed, the terminal has 60x20 ⌄";

bool any_marker(const std::vector<std::string>& rows) {
    for (const auto& r : rows)
        if (r.find("›") != std::string::npos || r.find("⌄") != std::string::npos || r.find("needed") != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(TmuxCut, SixtyByTwentyMarksTheCutAndGrowsWhole) {
    REQUIRE_TMUX();
    Pane p("cut", 60, 20);
    p.start(std::string("TERM=tmux-256color ") + tmux_pane::quoted(LINES_BIN));
    // the menu's box fits the 60 columns; its first rows are cut off
    ASSERT_TRUE(p.wait_row(20, kStatus)) << p.screen();
    EXPECT_TRUE(p.shows("Выход")) << p.screen();
    // the cable's cross-section: its 25 rows fitted into the 20 there are, title to axis label, and
    // the sides it leaves out marked
    for (int i = 0; i < 8; ++i) p.keys("Down");
    p.keys("Enter");
    ASSERT_TRUE(tmux_pane::eventually([&] {
        const auto t = p.text();
        return t.size() == 20 && t[5].size() >= 3 && t[5].substr(t[5].size() - 3) == "›";
    })) << p.screen();
    const auto cut = p.text();
    for (int r = 0; r < 20; ++r)
        EXPECT_EQ(cut[static_cast<std::size_t>(r)].substr(cut[static_cast<std::size_t>(r)].size() - 3), "›") << r;
    EXPECT_NE(cut[0].find("К о а к с и а л ь н ы й"), std::string::npos) << p.screen();
    EXPECT_NE(cut[18].find(" D "), std::string::npos) << "the axis label\n" << p.screen();
    EXPECT_FALSE(p.shows("needed")) << "nothing but blank columns left out\n" << p.screen();
    // reverse video
    const auto styled = tmux_pane::styled_lines(p.capture("-e"));
    ASSERT_EQ(styled.size(), 20u);
    EXPECT_TRUE(styled[5].back().reverse || styled[5].back().bg == 7) << p.capture("-e");

    p.resize(80, 25);
    EXPECT_TRUE(tmux_pane::eventually([&] {
        const auto t = p.text();
        return t.size() == 25 && !any_marker(t);
    })) << p.screen();
    p.keys("Space");  // on to the cable's entry screen
    EXPECT_TRUE(p.wait_shows("d=?")) << p.screen();
    EXPECT_FALSE(any_marker(p.text())) << p.screen();
}

TEST(TmuxCut, StatusLineInTheUsersLanguage) {
    REQUIRE_TMUX();
    if (tmux_pane::shell("locale -a").find("ru_RU.utf8") == std::string::npos) GTEST_SKIP() << "no ru_RU.UTF-8 locale";
    Pane p("cut-ru", 60, 20);
    p.start(std::string("LANG=ru_RU.UTF-8 TERM=tmux-256color ") + tmux_pane::quoted(LINES_BIN));
    EXPECT_TRUE(p.wait_row(20, "⌄ нужно 80x25, у терминала 60x20 ⌄")) << p.screen();
}

TEST(TmuxCut, EightyByTwentyFourKeepsThePlotsTitleAndLabels) {
    REQUIRE_TMUX();
    Pane p("cut-24", 80, 24);
    p.start(std::string("TERM=tmux-256color ") + tmux_pane::quoted(LINES_BIN) + " --graphics=braille");
    ASSERT_TRUE(p.wait_shows("Выход")) << p.screen();
    for (int i = 0; i < 8; ++i) p.keys("Down");
    p.keys("Enter");
    ASSERT_TRUE(p.wait_shows("К о а к с и а л ь н ы й")) << p.screen();
    const auto rows = p.text();
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_NE(rows[0].find("К о а к с и а л ь н ы й"), std::string::npos) << "the title on the first row\n" << p.screen();
    EXPECT_TRUE(rows[22].find(" D ") != std::string::npos || rows[23].find(" D ") != std::string::npos) << p.screen();
    EXPECT_FALSE(any_marker(rows)) << "nothing cut\n" << p.screen();
}
