// Saved and opened again: a random session of one calculator of a program, played from the menu with
// --save's recorder listening, then its file opened in a fresh program. The screen where the opened
// session hands over must be the one the session ended on, and nothing may be shown on the way.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "random_session.hpp"
#include "shell/menu.hpp"
#include "shell/session_file.hpp"

namespace session_round_trip {

inline std::string read_fd(int fd) {
    std::string s;
    char buf[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
    return s;
}

// A file of its own, gone when the test ends.
struct TempFile {
    std::string path;
    int fd = -1;
    TempFile() {
        char name[] = "/tmp/session-round-trip-XXXXXX";
        fd = ::mkstemp(name);
        path = name;
    }
    ~TempFile() {
        ::unlink(path.c_str());
        if (fd >= 0) ::close(fd);
    }
};

// Plays `sessions` random sessions of menu line `line`; returns how many ended at a wait (the others
// ended in a fault or at the launcher and are not compared).
inline int check(const Program& p, int line, std::uint64_t seed_base, int sessions) {
    int compared = 0;
    for (int i = 0; i < sessions; ++i) {
        const std::uint64_t seed = seed_base + static_cast<std::uint64_t>(i);
        random_session::Grammar g(seed);
        Session a;
        a.script.key(keys::Down, line).key(keys::Enter);
        // without the answers typed and taken back before the real one: the cells they erased keep the
        // colours of the erase, which a replay of the answer given does not repeat
        std::vector<random_session::Step> steps;
        bool after_typed = false;
        for (const random_session::Step& st : g.script(40)) {
            const bool typed = st.kind == random_session::Step::Type;
            if (!typed && !(after_typed && st.kind == random_session::Step::Press)) steps.push_back(st);
            after_typed = typed;
        }
        for (const random_session::Step& st : steps) {
            if (st.kind == random_session::Step::Answer) a.script.answer(st.text);
            else if (st.kind == random_session::Step::Type) a.script.type(st.text);
            else a.script.key(st.key);
        }
        a.script.key(keys::Enter);  // what was typed last is given too
        TempFile file;
        const int dup = ::dup(file.fd);
        {
            SessionRecorder recorder(dup, file.path, session_file_heading(p.name));
            a.con.listen(recorder);
            if (a.run([&](Console& con) { run_menu(con, p); }).end != End::InputEnded) continue;
            a.con.forget(recorder);
        }
        const std::string text = read_fd(file.fd);
        std::string error;
        const SessionFile f = parse_session(text, p.name, error);
        EXPECT_EQ(error, "") << text;
        EXPECT_EQ(f.stopped_line, 0) << text;
        if (!error.empty() || f.stopped_line != 0) return compared;

        Session b;
        b.con.open(f.runs, [&](std::size_t run, std::size_t step) {
            ADD_FAILURE() << "seed " << seed << ": run " << run << ", step " << step << " does not fit:\n" << text;
        });
        EXPECT_EQ(b.run([&](Console& con) { run_menu(con, p); }).end, End::InputEnded);
        const Machine& x = a.con.machine();
        const Machine& y = b.con.machine();
        EXPECT_TRUE(b.script.pages.empty()) << "seed " << seed << ": a page was shown while opening";
        ++compared;
        if (text.find("\n[back] ") != std::string::npos) {
            // after going back the prompt waiting at the end may hold the answer typed there before:
            // that line is not in the file
            EXPECT_EQ(y.mode, x.mode) << "seed " << seed;
            EXPECT_EQ(y.row, x.row) << "seed " << seed;
            for (int r = 1; r <= kRows; ++r)
                if (r != x.row) {
                    EXPECT_EQ(y.row_text(r), x.row_text(r)) << "seed " << seed << ", row " << r << "\n" << text;
                }
            if (::testing::Test::HasFailure()) return compared;
            continue;
        }
        EXPECT_EQ(y.page_text(), x.page_text()) << "seed " << seed << ", file:\n" << text;
        EXPECT_TRUE(y.cells == x.cells && y.row == x.row && y.col == x.col && y.mode == x.mode &&
                    y.plot.px == x.plot.px)
            << "seed " << seed << ": cursor " << x.row << "," << x.col << " / " << y.row << "," << y.col
            << (x.cells == y.cells ? "" : ", other colours") << (x.mode == y.mode ? "" : ", another mode")
            << (x.plot.px == y.plot.px ? "" : ", other pixels") << "\nscript: " << random_session::script_code(steps)
            << "\nfile:\n" << text;
        if (::testing::Test::HasFailure()) return compared;
    }
    return compared;
}

}  // namespace session_round_trip
