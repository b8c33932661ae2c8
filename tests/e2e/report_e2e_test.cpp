// --report, --results and --variants as a user runs them: the files they leave, read back by an HTML
// parser, Python's csv module, a browser printing to PDF, and compared with the --png pictures.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/render.hpp"
#include "tests/support/png_file.hpp"
#include "tests/support/program_run.hpp"

namespace {

using namespace program_run;

// The filter-order calculator with its tables and both plots (f2=1, f3=2, 1 dB, 40 dB), then the menu.
const std::string kFilterKeys =
    "\033[B\033[B\033[B\r1\r2\r1\r40\r1\r1\r2\r0\r-1\r1\r50\r0\r1\r1\r2\r.5\r-1\r1\r60\r0\r1\r0\r";

std::vector<std::uint8_t> unbase64(std::string_view s) {
    auto v = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<std::uint8_t> out;
    unsigned acc = 0;
    int bits = 0;
    for (char c : s) {
        const int d = v(c);
        if (d < 0) continue;
        acc = (acc << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    return out;
}

std::vector<Image> embedded_pictures(const std::string& html) {
    std::vector<Image> out;
    const std::string mark = "data:image/png;base64,";
    for (std::size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1)) {
        const std::size_t from = at + mark.size();
        out.push_back(png_file::read_png(unbase64(html.substr(from, html.find('"', from) - from))));
    }
    return out;
}

// Every pixel of the 320x200 picture, doubled, is the 640x400 page.
bool doubled(const Image& small, const Image& page) {
    if (small.width != 320 || small.height != 200 || page.width != 640 || page.height != 400) return false;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (page.at(x, y) != small.at(x / 2, y / 2)) return false;
    return true;
}

// The HTML as Python's parser reads it: "external <what>" for anything fetched from outside, then the
// cells of the entries and results tables, one a line ("entry<TAB>prompt<TAB>answer").
constexpr const char* kHtmlCheck = R"(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(s):
        super().__init__(); s.table = None; s.row = None; s.cell = None; s.out = []
    def handle_starttag(s, tag, attrs):
        a = dict(attrs)
        if tag in ('script', 'link', 'iframe', 'object', 'embed'): s.out.append('external ' + tag)
        for k in ('src', 'href', 'srcset', 'data'):
            if k in a and not a[k].startswith('data:') and not a[k].startswith('#'): s.out.append('external ' + a[k])
        if tag == 'table': s.table = a.get('class')
        if tag == 'tr': s.row = []
        if tag == 'td': s.cell = ''
    def handle_endtag(s, tag):
        if tag == 'td' and s.row is not None: s.row.append(s.cell); s.cell = None
        if tag == 'tr' and s.row: s.out.append(s.table + '\t' + '\t'.join(s.row)); s.row = None
        if tag == 'table': s.table = None
    def handle_data(s, d):
        if s.cell is not None: s.cell += d
        if 'url(' in d: s.out.append('external url')
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())
open(sys.argv[2], 'w', encoding='utf-8').write('\n'.join(p.out) + '\n')
)";

// The CSV as Python's csv module reads it, written back one record a line, fields joined by TAB.
constexpr const char* kCsvCheck = R"(
import csv, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f, delimiter=sys.argv[2]))
open(sys.argv[3], 'w', encoding='utf-8').write('\n'.join('\t'.join(r) for r in rows) + '\n')
)";

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t nl; (nl = s.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(s.substr(at, nl - at));
    return out;
}

std::vector<std::vector<std::string>> split_tabs(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& l : lines) {
        std::vector<std::string> f;
        std::size_t at = 0;
        for (std::size_t t; (t = l.find('\t', at)) != std::string::npos; at = t + 1) f.push_back(l.substr(at, t - at));
        f.push_back(l.substr(at));
        out.push_back(f);
    }
    return out;
}

std::vector<std::vector<std::string>> python_csv(const fs::path& dir, const std::string& file, char sep) {
    std::ofstream(dir / "csv_check.py") << kCsvCheck;
    const std::string cmd = "cd '" + dir.string() + "' && python3 csv_check.py '" + file + "' '" + std::string(1, sep) +
                            "' " + file + ".txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return split_tabs(lines_of(slurp(dir / (file + ".txt"))));
}

// The first line of a session file of circuits: its version line, then "session".
std::string session_heading(const fs::path& dir) {
    const std::string v = run(dir, std::string(CIRCUITS_BIN) + " --version").out;
    return v.substr(0, v.find('\n')) + " session\n";
}

// A saved session of the filter-order calculator with its plot.
constexpr const char* kFilterSession =
    "menu 3: Расчет порядков и кривых ослабления разных фильтров\n"
    "Введите граничную частоту полосы пропускания (кГц) f2=? 1\n"
    "граничную частоту полосы непропускания (кГц) f3=? 2\n"
    "неравномерность ослабления в полосе пропускания (дБ) ДЕЛЬТА А=? 1\n"
    "минимальное ослабление в полосе непропускания (дБ) Amin=? 40\n"
    "Нужен расчтет характеристики ослабления (Да-1, Нет-0)? 0\n"
    "Построить график (Да-1, Нет-0)? 1\n"
    "Введите (дБ) Amax=? 50\n"
    "Введите (дБ) Amax=? 0\n"
    "ФНЧ - Чебышева (Да-1)? 0\n"
    "Повторить синтез (Да-1, Нет-0)? 0\n";

}  // namespace

TEST(Report, HoldsEveryAnswerResultAndThePlotPictures) {
    const fs::path dir = fresh_dir("report");
    fs::create_directories(dir / "png");
    const Result r = run(dir, std::string(CIRCUITS_BIN) + " --report r.html --results r.csv --png png", kFilterKeys);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string html = slurp(dir / "r.html");
    ASSERT_NE(html.find("</html>"), std::string::npos);
    // the pages are what they are without a report
    EXPECT_EQ(run(dir, CIRCUITS_BIN, kFilterKeys, "> plain.txt 2> err.txt").status, 0);
    EXPECT_EQ(slurp(dir / "plain.txt"), r.out);

    std::ofstream(dir / "html_check.py") << kHtmlCheck;
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && python3 html_check.py r.html cells.txt").c_str()), 0);
    const auto cells = split_tabs(lines_of(slurp(dir / "cells.txt")));
    std::vector<std::string> answers, values;
    for (const auto& c : cells) {
        EXPECT_NE(c[0].rfind("external", 0), 0u) << c[0];
        if (c[0] == "entries" && c.size() == 3) answers.push_back(c[2]);
        if (c[0] == "results" && c.size() == 3) values.push_back(c[2]);
    }
    // every answer typed, in order
    const std::vector<std::string> typed = {"1", "2", "1", "40", "1", "1", "2", "0", "-1", "1", "50", "0",
                                            "1", "1", "2", ".5", "-1", "1", "60", "0", "1", "0"};
    EXPECT_EQ(answers, typed);
    // every result, as the CSV has it and as the screen showed it
    const auto csv = python_csv(dir, "r.csv", ',');
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(csv[0], (std::vector<std::string>{"calculator", "entry/result", "label", "value", "imaginary part"}));
    std::size_t results = 0;
    for (const auto& row : csv) {
        if (row.size() != 5 || row[1] != "result") continue;
        ++results;
        EXPECT_NE(r.out.find(row[2]), std::string::npos) << row[2];
        EXPECT_NE(r.out.find(row[3]), std::string::npos) << row[2] << row[3];
        if (!row[4].empty()) {
            // the imaginary part keeps its sign place on the screen
            EXPECT_NE(r.out.find("+J*" + std::string(row[4][0] == '-' ? "" : " ") + row[4]), std::string::npos) << row[2];
        }
    }
    EXPECT_EQ(results, values.size());
    EXPECT_GT(results, 20u);
    EXPECT_NE(std::find(values.begin(), values.end(), "7.618479817340551"), values.end());
    EXPECT_NE(std::find(values.begin(), values.end(), "-.2122815785088832 +J* 1.067211563088523"), values.end());

    // each embedded picture is the --png picture of its page, at half its size
    const std::vector<Image> pictures = embedded_pictures(html);
    ASSERT_GE(pictures.size(), 2u);
    std::vector<Image> pages;
    for (const auto& f : fs::directory_iterator(dir / "png")) pages.push_back(png_file::read_png(f.path()));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        bool found = false;
        for (const Image& page : pages) found = found || doubled(pictures[i], page);
        EXPECT_TRUE(found) << "picture " << i;
    }
}

TEST(Report, DecimalCommaTablesReadBackWithTheSameValues) {
    const fs::path dir = fresh_dir("report-comma");
    ASSERT_EQ(run(dir, std::string(CIRCUITS_BIN) + " --results dot.csv", kFilterKeys).status, 0);
    ASSERT_EQ(run(dir, std::string(CIRCUITS_BIN) + " --results comma.csv --decimal-comma --report r.html", kFilterKeys)
                  .status,
              0);
    const auto dot = python_csv(dir, "dot.csv", ',');
    const auto comma = python_csv(dir, "comma.csv", ';');
    ASSERT_EQ(dot.size(), comma.size());
    for (std::size_t i = 1; i < dot.size(); ++i) {
        ASSERT_EQ(dot[i].size(), 5u);
        ASSERT_EQ(comma[i].size(), 5u);
        EXPECT_EQ(dot[i][2], comma[i][2]);
        for (int f : {3, 4}) {
            std::string back = comma[i][static_cast<std::size_t>(f)];
            EXPECT_EQ(back.find('.'), std::string::npos) << back;
            for (char& c : back)
                if (c == ',') c = '.';
            EXPECT_EQ(back, dot[i][static_cast<std::size_t>(f)]) << i;
        }
    }
    EXPECT_NE(slurp(dir / "r.html").find("7,618479817340551"), std::string::npos);
}

// Chromium's print to PDF gives pages whose text holds the numbers.
TEST(Report, PrintsToPdfWithItsNumbers) {
    if (std::system("command -v chromium >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs chromium and pdftotext";
    const fs::path dir = fresh_dir("report-pdf");
    ASSERT_EQ(run(dir, std::string(CIRCUITS_BIN) + " --report r.html", kFilterKeys).status, 0);
    const std::string sandbox = ::geteuid() == 0 ? " --no-sandbox" : "";
    const std::string cmd = "cd '" + dir.string() + "' && HOME='" + dir.string() + "' timeout 120 chromium --headless" +
                            sandbox + " --disable-gpu --print-to-pdf=r.pdf file://" + (dir / "r.html").string() +
                            " >/dev/null 2>&1; pdftotext -layout r.pdf r.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string text = slurp(dir / "r.txt");
    for (const char* n : {"7.618479817340551", "42.2968019899089", "1.067211563088523", "Amin="})
        EXPECT_NE(text.find(n), std::string::npos) << n;
}

// LibreOffice Writer opens it: converted headless to PDF, its text holds the numbers and its pages
// the plot's picture.
TEST(Report, OpensInLibreOfficeWriter) {
    if (std::system("command -v soffice >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1 && "
                    "command -v pdfimages >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs LibreOffice (libreoffice-writer-nogui) and poppler-utils";
    const fs::path dir = fresh_dir("report-writer");
    ASSERT_EQ(run(dir, std::string(CIRCUITS_BIN) + " --report r.html", kFilterKeys).status, 0);
    const std::string cmd = "cd '" + dir.string() + "' && HOME='" + dir.string() +
                            "' timeout 180 soffice --headless --norestore --convert-to pdf r.html >/dev/null 2>&1;"
                            " pdftotext r.pdf r.txt && pdfimages -list r.pdf > images.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string text = slurp(dir / "r.txt");
    for (const char* n : {"7.618479817340551", "1.067211563088523", "Amin="})
        EXPECT_NE(text.find(n), std::string::npos) << n;
    // the header lines of the list, then one line an image
    std::istringstream images(slurp(dir / "images.txt"));
    int lines = 0;
    for (std::string l; std::getline(images, l);) ++lines;
    EXPECT_GE(lines - 2, 1) << slurp(dir / "images.txt");
}

// A session ended by SIGTERM still has the report of the calculators it finished.
TEST(Report, InterruptedSessionKeepsItsReport) {
    const fs::path dir = fresh_dir("report-term");
    const fs::path fifo = dir / "keys";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string cmd = "cd '" + dir.string() + "' && exec " + CIRCUITS_BIN + " --report r.html < keys > out.txt";
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, kFilterKeys.data(), kFilterKeys.size()), static_cast<ssize_t>(kFilterKeys.size()));
    EXPECT_TRUE(eventually([&] { return slurp(dir / "r.html").find("Повторить синтез") != std::string::npos; }));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fd);
    EXPECT_TRUE(WIFSIGNALED(status));
    const std::string html = slurp(dir / "r.html");
    EXPECT_NE(html.find("Расчет порядков и кривых ослабления разных фильтров"), std::string::npos);
    EXPECT_NE(html.find("7.618479817340551"), std::string::npos);
    EXPECT_NE(html.find("</html>"), std::string::npos);
}

TEST(Variants, ReportPerRowOneTableAndBadRowsReported) {
    const fs::path dir = fresh_dir("variants");
    std::ofstream(dir / "s.txt") << session_heading(dir) + kFilterSession;
    // a BOM, semicolons, decimal commas, a bad cell on line 4, a header that names nothing, a name twice,
    // a row whose dialogue goes round without end
    std::ofstream(dir / "v.csv") << "\xEF\xBB\xBFвариант;f2;Amin;Rн\nИванов;1;40;\nПетров;1,5;30;\nСидоров;x;20;\n"
                                    "Орлов;;60;\nПетров;1,2;40;\nКозлов;2;40;\n";
    const Result r = run(dir, std::string(CIRCUITS_BIN) + " --variants v.csv --open s.txt --out out --results all.csv");
    EXPECT_EQ(r.status, 65) << r.err;
    EXPECT_NE(r.err.find("v.csv: line 1: 'Rн' names no entry"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("v.csv: line 4: 'x' is not a number"), std::string::npos) << r.err;
    // f2 = f3 = 2 asks for f2 again and again: that row stops, the others are done
    EXPECT_NE(r.err.find("v.csv: line 7: the dialogue does not finish with these values"), std::string::npos) << r.err;
    for (const char* name : {"Иванов", "Петров", "Орлов", "Петров-2"})
        EXPECT_TRUE(fs::exists(dir / "out" / (std::string(name) + ".html"))) << name;
    EXPECT_FALSE(fs::exists(dir / "out" / "Сидоров.html"));
    const auto table = python_csv(dir, "all.csv", ',');
    ASSERT_EQ(table.size(), 5u);
    const auto& head = table[0];
    const auto col = [&](const std::string& label) {
        return static_cast<std::size_t>(std::find(head.begin(), head.end(), label) - head.begin());
    };
    const std::size_t f2 = col("Граничная частота полосы пропускания   f2="), amin = col("Минимальное ослабление в полосе непропускания Amin=");
    ASSERT_LT(f2, head.size());
    ASSERT_LT(amin, head.size());
    EXPECT_EQ(table[1][0], "Иванов");
    EXPECT_EQ(table[2][f2], "1.5");
    EXPECT_EQ(table[2][amin], "30");
    EXPECT_EQ(table[3][f2], "1");
    EXPECT_EQ(table[3][amin], "60");
    EXPECT_EQ(table[4][f2], "1.2");
    EXPECT_NE(slurp(dir / "out" / "Петров.html").find("data:image/png;base64,"), std::string::npos);
}

// On a terminal the variants tell how far they have come, on standard error.
TEST(Variants, ProgressOnATerminal) {
    const fs::path dir = fresh_dir("variants-pty");
    std::ofstream(dir / "s.txt") << session_heading(dir) + kFilterSession;
    std::ofstream(dir / "v.csv") << "variant\nA\nB\nC\n";
    const Result r = run_on_pty({{CIRCUITS_BIN, "--variants", "v.csv", "--open", "s.txt", "--out", "o"}, dir});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("вариант 3 из 3"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "o" / "C.html"));
}

// A session saved with --save in pipe mode and replayed for each row: the filter orders with a plot,
// then complex numbers through their selection lists. Each row's results are those of typing its
// values by hand.
TEST(Variants, SavedSessionGivesWhatTypingEachRowGives) {
    const fs::path dir = fresh_dir("variants-saved");
    const auto keys = [](const std::string& f2, const std::string& amin, const std::string& x2) {
        return "\033[H\033[B\033[B\r" + f2 + "\r2\r1\r" + amin + "\r1\r2\r-1\r1\r50\r0\r0\r0\r0\r" +
               "\033[H\033[B\033[B\033[B\033[B\033[B\033[B\r\033[B\033[B\r1\r2\r" + x2 + "\r-4\r\r\r";
    };
    ASSERT_EQ(run(dir, std::string(CIRCUITS_BIN) + " --save s.txt", keys("1", "40", "3")).status, 0);
    const std::string saved = slurp(dir / "s.txt");
    ASSERT_NE(saved.find("[list] 2  Вычитание Z1-Z2\n"), std::string::npos) << saved;
    std::ofstream(dir / "v.csv") << "вариант;f2;Amin;X2\nA;1,5;30;7\nB;1,2;45;-2,5\n";
    const Result r = run(dir, std::string(CIRCUITS_BIN) + " --variants v.csv --open s.txt --out out --results all.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto table = python_csv(dir, "all.csv", ',');
    ASSERT_EQ(table.size(), 3u);
    const std::vector<std::vector<std::string>> rows = {{"1.5", "30", "7"}, {"1.2", "45", "-2.5"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string file = "hand" + std::to_string(i) + ".csv";
        ASSERT_EQ(run(dir, std::string(CIRCUITS_BIN) + " --results " + file, keys(rows[i][0], rows[i][1], rows[i][2])).status, 0);
        // the results by their labels, a label heard again numbered as the variants table numbers it
        std::map<std::string, std::string> by_hand, replayed;
        std::map<std::string, int> seen;
        for (const auto& rec : python_csv(dir, file, ','))
            if (rec.size() >= 5 && rec[1] == "result") {
                std::string label = rec[2].empty() ? "#" : rec[2];
                if (const int n = ++seen[label]; n > 1) label += " (" + std::to_string(n) + ")";
                by_hand[label] = rec[3];
                if (!rec[4].empty()) by_hand[label + " Im"] = rec[4];
            }
        for (std::size_t c = 1; c < table[0].size(); ++c)
            if (!table[i + 1][c].empty()) replayed[table[0][c]] = table[i + 1][c];
        EXPECT_FALSE(by_hand.empty());
        EXPECT_EQ(replayed, by_hand) << "row " << i + 1;
    }
}
