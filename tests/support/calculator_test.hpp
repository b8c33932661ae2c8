// What the calculator tests share: typing answers, running a calculator or the menu, and reading the
// screens back.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/menu.hpp"
#include "shell/screen.hpp"
#include "shell/scripted.hpp"

namespace calculator_test {

using Answers = std::vector<std::string>;

// Every answer typed, each followed by Enter.
inline void answer_all(Session& s, const Answers& answers) {
    for (const auto& a : answers) s.script.answer(a);
}

// Types the answers, then runs the calculator until it returns, the answers run out or a fault stops it.
inline Session::Result play(Session& s, Calculator calculator, const Answers& answers) {
    answer_all(s, answers);
    return s.run(calculator);
}

// One run of a calculator with its answers, kept for reading the screens afterwards.
template <Calculator calculator>
struct Dialogue {
    Session s;
    Session::Result r{End::InputEnded};
    explicit Dialogue(const Answers& answers) { r = play(s, calculator, answers); }
};

// The same for a calculator that opens with a drawing: a key leaves it, then the answers.
template <Calculator calculator>
struct DialogueAfterDrawing {
    Session s;
    Session::Result r{End::InputEnded};
    explicit DialogueAfterDrawing(const Answers& answers) {
        s.script.key(keys::Enter);
        r = play(s, calculator, answers);
    }
};

// Keys as a report writes them: "D(n)" is n Down keys and Enter, every other word an answer and Enter
// ("D(10) 2 1 1E200 1": menu line 10, then the answers 2, 1, 1E200 and 1).
inline void type_keys(Session& s, std::string_view words) {
    std::istringstream in{std::string(words)};
    for (std::string w; in >> w;) {
        if (w.size() > 3 && w.starts_with("D(") && w.back() == ')') {
            s.script.key(keys::Down, std::stoi(w.substr(2, w.size() - 3))).key(keys::Enter);
        } else {
            s.script.answer(w);
        }
    }
}

// Runs the menu of `program` on the keys and answers queued so far.
inline Session::Result run_menu_of(Session& s, const Program& program) {
    return s.run([&](Console& c) { run_menu(c, program); });
}

// The highlighted menu line: 1-16, 0 for "Выход", -1 if none or more than one.
inline int highlighted(const Session& s) {
    int found = -1, count = 0;
    for (int n = 0; n <= 16; ++n) {
        const int row = n == 0 ? 23 : 6 + n;
        if (s.cell(row, 1).bg == 11) {
            found = n;
            ++count;
        }
    }
    return count == 1 ? found : -1;
}

// The calculator has returned to the menu and left background 0 for the menu's clear.
inline ::testing::AssertionResult returned_to_menu(const Session& s, const Session::Result& r) {
    if (r.end != End::Returned) return ::testing::AssertionFailure() << "the calculator did not return";
    if (s.con.machine().bg != 0)
        return ::testing::AssertionFailure() << "returned with background " << s.con.machine().bg;
    return ::testing::AssertionSuccess();
}

// The calculator returned right after the entry on row `row`: nothing below it, and colours 7 on 0.
inline ::testing::AssertionResult returned_after_entry(const Session& s, const Session::Result& r, int row) {
    if (r.end != End::Returned) return ::testing::AssertionFailure() << "the calculator did not return";
    if (!s.row(row + 1).empty())
        return ::testing::AssertionFailure() << "row " << row + 1 << " reads \"" << s.row(row + 1) << "\"";
    if (s.con.machine().fg != 7 || s.con.machine().bg != 0)
        return ::testing::AssertionFailure() << "returned with colours " << s.con.machine().fg << " on "
                                             << s.con.machine().bg;
    return ::testing::AssertionSuccess();
}

// The calculator started again on a fresh screen (one page left behind) that waits at `prompt` on row
// `row`, with nothing below it.
inline ::testing::AssertionResult restarted_at(const Session& s, const Session::Result& r, int row,
                                               std::string_view prompt) {
    if (r.end != End::InputEnded) return ::testing::AssertionFailure() << "the calculator did not wait";
    if (s.script.pages.size() != 1)
        return ::testing::AssertionFailure() << s.script.pages.size() << " pages left, not 1";
    if (s.row(row) != prompt)
        return ::testing::AssertionFailure() << "row " << row << " reads \"" << s.row(row) << "\", not \"" << prompt
                                             << "\"";
    if (!s.row(row + 1).empty())
        return ::testing::AssertionFailure() << "row " << row + 1 << " reads \"" << s.row(row + 1) << "\"";
    return ::testing::AssertionSuccess();
}

// `what` stands somewhere in `text`.
inline ::testing::AssertionResult contains(const std::string& text, std::string_view what) {
    if (text.find(what) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing \"" << what << "\" in:\n" << text;
}

// `lines` stand one after another in `text` (trimmed rows, as a page or the transcript gives them).
inline ::testing::AssertionResult has_lines(const std::string& text, const std::vector<std::string>& lines) {
    std::string block;
    for (const auto& l : lines) block += l + "\n";
    if (("\n" + text).find("\n" + block) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing:\n" << block << "in:\n" << text;
}

// How often `what` stands in `text`.
inline int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// `count` rows from row `first` on.
inline std::vector<std::string> rows_from(const Session& s, int first, int count) {
    std::vector<std::string> out;
    for (int r = first; r < first + count; ++r) out.push_back(s.row(r));
    return out;
}

// The rows from `first` up to the one that reads `stop` (not included), or to the last row.
inline std::vector<std::string> rows_until(const Session& s, int first, std::string_view stop) {
    std::vector<std::string> out;
    for (int r = first; r <= kRows && s.row(r) != stop; ++r) out.push_back(s.row(r));
    return out;
}

// Row r (from 1) of the n-th page cleared so far.
inline std::string page_row(const Session& s, std::size_t n, int r) {
    std::istringstream in(s.script.pages.at(n));
    std::string line;
    for (int i = 0; i < r; ++i) std::getline(in, line);
    return line;
}

// A screen text without its trailing blanks, as a row reads.
inline std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// How many pixels of `colour` row y of the plot screen holds from column x_from on.
inline int count_in_row(const PlotScreen& p, int y, int colour, int x_from = 0) {
    int n = 0;
    for (int x = x_from; x < kPlotW; ++x) n += p.at(x, y) == colour;
    return n;
}

#ifdef TEST_OUTPUT_DIR
// Where a test leaves a file to be looked at (a plot as PNG); the folder is made on the way.
inline std::string output_path(const std::string& name) {
    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    return std::string(TEST_OUTPUT_DIR) + "/" + name;
}
#endif

// What a calculator does with a run of entries: back to the menu, start again, or show results.
enum class Outcome { Menu, Restart, Results };

struct CheckCase {
    const char* what;
    Answers answers;
    Outcome outcome;
};

// Where an entry screen shows what tells the outcomes apart.
struct EntryScreen {
    std::string_view title;  // row 3: the header box's title line
    int first_row;           // a restart asks its first entry again on this row
    std::string_view first_prompt;
    int results_row;         // results: this row starts with `results`
    std::string_view results;
};

// Each case: the menu with no page left; a fresh screen that asks the first entry again, with no
// message; or results on the same page.
template <Calculator calculator>
void expect_outcomes(std::span<const CheckCase> cases, const EntryScreen& e) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dialogue<calculator> a(c.answers);
        switch (c.outcome) {
        case Outcome::Menu:
            EXPECT_EQ(a.r.end, End::Returned);
            EXPECT_TRUE(a.s.script.pages.empty());
            break;
        case Outcome::Restart:
            EXPECT_TRUE(restarted_at(a.s, a.r, e.first_row, e.first_prompt));
            EXPECT_EQ(a.s.row(3), e.title);
            break;
        case Outcome::Results:
            EXPECT_EQ(a.r.end, End::InputEnded);
            EXPECT_TRUE(a.s.script.pages.empty());
            EXPECT_EQ(a.s.row(e.results_row).substr(0, e.results.size()), e.results);
            break;
        }
    }
}

}  // namespace calculator_test
