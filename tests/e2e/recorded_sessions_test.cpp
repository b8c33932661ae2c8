// Recorded sessions: whole pipe-mode runs of the real programs whose every byte must stay as recorded.
//
// tests/sessions/<program>/<name>.keys holds the keys, one answer a line (each line ends with Enter);
// {Down} {Up} {Left} {Right} {Home} {End} {PgUp} {PgDn} {Esc} {Enter} {BS} stand for those keys, and a
// line ending in {-} gets no Enter. Lines starting with '#' are notes; "# status N" gives the exit
// status (0 unless said). <name>.out is the program's standard output as recorded.
//
// RECORD_SESSIONS=1 writes the .out files that are missing; RECORD_SESSIONS=all rewrites every one
// (only when a change of the pages is meant).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/program_run.hpp"

namespace fs = std::filesystem;

namespace {

using program_run::slurp;

struct Script {
    std::string bytes;
    int status = 0;
};

Script parse_keys(const std::string& text) {
    static const std::map<std::string, std::string> names = {
        {"Down", "\033[B"}, {"Up", "\033[A"},   {"Left", "\033[D"}, {"Right", "\033[C"},
        {"Home", "\033[H"}, {"End", "\033[F"},  {"PgUp", "\033[5~"}, {"PgDn", "\033[6~"},
        {"Esc", "\033"},    {"Enter", "\r"},    {"BS", "\177"},      {"-", ""}};
    Script s;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '#') {
            if (line.rfind("# status ", 0) == 0) s.status = std::stoi(line.substr(9));
            continue;
        }
        bool enter = true;
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t close = line[i] == '{' ? line.find('}', i) : std::string::npos;
            const auto named = close == std::string::npos ? names.end() : names.find(line.substr(i + 1, close - i - 1));
            if (named == names.end()) {
                s.bytes += line[i++];
                continue;
            }
            s.bytes += named->second;
            enter = named->first != "-" || close + 1 < line.size();
            i = close + 1;
        }
        if (enter) s.bytes += '\n';
    }
    return s;
}

struct Session {
    std::string program;  // circuits or lines
    fs::path keys;
};
void PrintTo(const Session& s, std::ostream* os) { *os << s.program << "/" << s.keys.filename().string(); }

std::vector<Session> sessions() {
    std::vector<Session> v;
    const fs::path root = fs::path(SOURCE_DIR) / "tests" / "sessions";
    for (const char* program : {"circuits", "lines"}) {
        if (!fs::is_directory(root / program)) continue;
        for (const auto& e : fs::directory_iterator(root / program))
            if (e.path().extension() == ".keys") v.push_back({program, e.path()});
    }
    std::sort(v.begin(), v.end(), [](const Session& a, const Session& b) { return a.keys < b.keys; });
    return v;
}

// The session's keys through its program in pipe mode, in `dir` (emptied first), with `options`.
program_run::Result replay(const Session& s, const Script& script, const fs::path& dir,
                           const std::string& options = "") {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string bin = s.program == "circuits" ? CIRCUITS_BIN : LINES_BIN;
    return program_run::run(dir, "'" + bin + "' " + options, script.bytes);
}

class RecordedSession : public testing::TestWithParam<Session> {};

TEST_P(RecordedSession, PagesAsRecorded) {
    const Session& s = GetParam();
    const Script script = parse_keys(slurp(s.keys));
    const fs::path dir = fs::path(TEST_OUTPUT_DIR) / "sessions" / s.program / s.keys.stem();
    const program_run::Result ran = replay(s, script, dir);
    const int status = ran.status;
    const std::string& out = ran.out;

    fs::path expected = s.keys;
    expected.replace_extension(".out");
    const char* record = std::getenv("RECORD_SESSIONS");
    if (record && (std::string(record) == "all" || !fs::exists(expected))) {
        std::ofstream(expected, std::ios::binary) << out;
        GTEST_SKIP() << "recorded " << expected;
    }
    ASSERT_TRUE(fs::exists(expected)) << "no recording: run with RECORD_SESSIONS=1";
    EXPECT_EQ(status, script.status) << ran.err;
    const std::string want = slurp(expected);
    if (out == want) return;
    // the first line that differs, counted over the whole transcript
    std::stringstream a(want), b(out);
    std::string la, lb;
    int line = 0;
    for (;;) {
        ++line;
        const bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
        if (!ga && !gb) break;
        if (!ga || !gb || la != lb) {
            ADD_FAILURE() << s.keys.filename() << ": line " << line << " differs\n  recorded: " << (ga ? la : "<end>")
                          << "\n  now:      " << (gb ? lb : "<end>") << "\n(full output in " << (dir / "out.txt") << ")";
            return;
        }
    }
    ADD_FAILURE() << s.keys.filename() << ": the bytes differ (line ends)";
}

// The same keys with --log: the log holds the recorded pages after its heading line; a plot page's
// record starts with the line that names its picture beside the log.
TEST_P(RecordedSession, LogHoldsTheRecordedPages) {
    const Session& s = GetParam();
    fs::path expected = s.keys;
    expected.replace_extension(".out");
    if (!fs::exists(expected)) GTEST_SKIP() << "no recording";
    const Script script = parse_keys(slurp(s.keys));
    const fs::path dir = fs::path(TEST_OUTPUT_DIR) / "sessions-log" / s.program / s.keys.stem();
    const program_run::Result ran = replay(s, script, dir, "--log log.txt");
    EXPECT_EQ(ran.status, script.status) << ran.err;
    const std::string log = slurp(dir / "log.txt");
    const std::size_t nl = log.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_EQ(log.rfind(s.program + " ", 0), 0u) << log.substr(0, nl);
    std::string pages;
    int pictures = 0;
    std::stringstream in(log.substr(nl + 1));
    for (std::string line; std::getline(in, line);) {
        char name[40];
        std::snprintf(name, sizeof name, "[picture: log.txt-%04d.png]", pictures + 1);
        const bool record_starts = pages.empty() || (pages.size() >= 2 && pages.compare(pages.size() - 2, 2, "\f\n") == 0);
        if (line == name && record_starts) {
            ++pictures;
            EXPECT_TRUE(fs::exists(dir / line.substr(10, line.size() - 11))) << line;
            continue;
        }
        pages += line + "\n";
    }
    EXPECT_EQ(pages, slurp(expected)) << s.keys.filename();
}

INSTANTIATE_TEST_SUITE_P(All, RecordedSession, testing::ValuesIn(sessions()),
                         [](const testing::TestParamInfo<Session>& i) {
                             std::string n = i.param.program + "_" + i.param.keys.stem().string();
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RecordedSession);

}  // namespace
