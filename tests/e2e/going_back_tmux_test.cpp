// Going back and the key help on a real terminal (tmux), with the session file written as it goes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "../support/tmux_pane.hpp"

using namespace std::chrono_literals;

TEST(TmuxGoingBack, UpTakesTheLastAnswerBackAndF1ShowsTheKeysUntilTheNextKey) {
    REQUIRE_TMUX();
    tmux_pane::Pane t("back", 80, 25);
    t.start("TERM=tmux-256color " + tmux_pane::quoted(LINES_BIN) + " --save s.txt");
    ASSERT_TRUE(t.wait_shows("Выход")) << t.screen();
    t.keys("Down Down Down Down Down Down Enter");
    ASSERT_TRUE(t.wait_shows("lambda=?")) << t.screen();
    t.type("1");
    t.keys("Enter");
    t.type("3");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_shows("Rн=?")) << t.screen();
    t.keys("Up");  // at Rн: back to Zв, its answer in the line
    ASSERT_TRUE(tmux_pane::eventually([&] { return !t.shows("Rн=?"); })) << t.screen();
    EXPECT_TRUE(t.shows("Zв=? 3\n")) << t.screen();
    const std::string before = t.screen();

    t.keys("F1");
    ASSERT_TRUE(t.wait_shows("Вверх      к предыдущему ответу")) << t.screen();
    t.type("x");  // closes the help and is not typed
    ASSERT_TRUE(tmux_pane::eventually([&] { return t.screen() == before; })) << t.screen();

    t.keys("BSpace");
    t.type("75");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_shows("Rн=?")) << t.screen();
    EXPECT_TRUE(t.shows("Zв=? 75\n")) << t.screen();
    ASSERT_TRUE(tmux_pane::eventually([&] { return t.file("s.txt").find("Zв=? 75\n") != std::string::npos; }));
    const std::string file = t.file("s.txt");
    EXPECT_NE(file.find("Zв=? 3\n[back] 1\nволновое сопротивление, (Ом) Zв=? 75\n"), std::string::npos) << file;
    t.close();
}
