// The help, the version and the command-line errors follow the user's language; the screens and
// the way numbers are written do not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/program_run.hpp"

namespace fs = std::filesystem;
using program_run::run;

namespace {

// "LOCPATH=... " where the machine has no Russian UTF-8 locale of its own and one can be made for
// the tests (from the locale sources of the locales package), "" where it has one; nullopt: neither,
// and `why` says what went wrong.
const std::optional<std::string>& russian_locale_env(std::string* why = nullptr) {
    static std::string reason;
    static const std::optional<std::string> env = []() -> std::optional<std::string> {
        const fs::path dir = program_run::fresh_dir("locale");
        if (run(dir, "locale -a").out.find("ru_RU.utf8\n") != std::string::npos) return "";
        const program_run::Result made = run(dir, "localedef -i ru_RU -f UTF-8 ru_RU.UTF-8");
        // status 1: warnings only
        if (made.status > 1 || !fs::exists(dir / "ru_RU.UTF-8" / "LC_CTYPE")) {
            reason = "localedef: status " + std::to_string(made.status) + ": " + made.err;
            return std::nullopt;
        }
        return "LOCPATH='" + dir.string() + "' ";
    }();
    if (why != nullptr) *why = reason;
    return env;
}

#define REQUIRE_RUSSIAN_LOCALE()                                                                  \
    if (std::string why; !russian_locale_env(&why))                                               \
    GTEST_SKIP() << "no ru_RU.UTF-8 locale, and none can be made (apt-get install locales): " << why

// `args` of `bin` in a clean environment with the given locale variables.
program_run::Result run_in(const std::string& locale_vars, const std::string& bin, const std::string& args,
                           const std::string& input = "") {
    return run(program_run::fresh_dir("language"),
               "/usr/bin/env -i PATH=/usr/bin:/bin " + russian_locale_env().value_or("") + locale_vars + " '" +
                   bin + "' " + args,
               input);
}

std::size_t code_points(const std::string& s) {
    std::size_t n = 0;
    for (const unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

TEST(Language, HelpVersionAndErrorsFollowTheLocale) {
    REQUIRE_RUSSIAN_LOCALE();
    struct Case {
        const char* locale;
        const char* args;
        int status;
        std::string out;  // what standard output starts with
        std::string err;  // all of standard error
    };
    for (const std::string bin : {CIRCUITS_BIN, LINES_BIN}) {
        const std::string name = fs::path(bin).filename();
        const Case cases[] = {
            {"LANG=ru_RU.UTF-8", "--help", 0, "Использование: " + name + " [ПАРАМЕТР]...\nКурсовое проектирование, часть ", ""},
            {"LANG=ru_RU.UTF-8", "-h", 0, "Использование: " + name, ""},
            {"LC_MESSAGES=ru_RU.UTF-8 LC_CTYPE=ru_RU.UTF-8", "--help", 0, "Использование: " + name, ""},
            {"LANG=ru_RU.UTF-8 LC_ALL=C.UTF-8", "--help", 0, "Usage: " + name + " [OPTION]...\n", ""},
            {"LANG=C.UTF-8", "--help", 0, "Usage: " + name, ""},
            {"", "--help", 0, "Usage: " + name, ""},
            {"LANG=ru_RU.UTF-8", "-V", 0, name + " 1.0.0\nCopyright 2026 The circuits and lines developers\nЛицензия MIT", ""},
            {"LANG=C.UTF-8", "-V", 0, name + " 1.0.0\nCopyright 2026 The circuits and lines developers\nLicense MIT", ""},
            {"LANG=ru_RU.UTF-8", "--bogus", 2, "", name + ": неизвестный параметр «--bogus» (см. «" + name + " --help»)\n"},
            {"LANG=ru_RU.UTF-8", "--log", 2, "", name + ": параметру «--log» нужно имя файла (см. «" + name + " --help»)\n"},
            {"LANG=ru_RU.UTF-8", "--png no-such-dir", 2, "", name + ": нельзя записывать картинки в «no-such-dir»: "},
        };
        for (const Case& k : cases) {
            const std::string what = std::string(k.locale) + " " + name + " " + k.args;
            const program_run::Result r = run_in(k.locale, bin, k.args);
            EXPECT_EQ(r.status, k.status) << what << "\n" << r.err;
            EXPECT_EQ(r.out.substr(0, k.out.size()), k.out) << what;
            if (k.status == 2) EXPECT_EQ(r.err.substr(0, k.err.size()), k.err) << what;
            else EXPECT_EQ(r.err, "") << what;
            std::stringstream lines(r.out);
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(code_points(line), 79u) << what << ": fits a terminal: " << line;
        }
    }
}

// The messages told once the screen has been given up - a launcher that cannot start, no window,
// no terminal, output that did not arrive - are in the user's language and character set too, though
// the front-ends have set their own by then.
TEST(Language, MessagesAfterTheCommandLineFollowTheLocale) {
    REQUIRE_RUSSIAN_LOCALE();
    const std::string env = "/usr/bin/env -i PATH=/usr/bin:/bin " + russian_locale_env().value_or("") +
                            "LANG=ru_RU.UTF-8 ";
    const fs::path plain = program_run::fresh_dir("ru-late");
    const fs::path launcher = program_run::fresh_dir("ru-launcher");
    std::ofstream(launcher / "trasn.exe") << "#!/bin/sh\n";
    fs::permissions(launcher / "trasn.exe", fs::perms::owner_read | fs::perms::owner_write);
    // a copy with its catalogues and without the window program beside it
    const fs::path lone = program_run::fresh_dir("ru-lone");
    fs::create_directories(lone / "bin");
    fs::create_directories(lone / "share");
    fs::copy_file(CIRCUITS_BIN, lone / "bin" / "circuits");
    fs::create_directory_symlink(fs::canonical(fs::path(CIRCUITS_BIN).parent_path() / ".." / "share" / "locale"),
                                 lone / "share" / "locale");
    const std::string circuits = std::string("'") + CIRCUITS_BIN + "'";
    // how the C library words a full disk in this locale: not spelt out in Latin letters either
    const std::string full = run(plain, "{ " + env + "cat in.txt > /dev/full; }", "x").err;
    const std::string no_space = full.substr(full.rfind(": ") + 2);
    struct Case {
        const char* what;
        fs::path dir;
        std::string command;  // after the environment
        const char* term;     // nullptr: keys from a file; else on a terminal of this type ("": TERM unset)
        int status;
        // what standard error starts with, all of it where it ends in a newline; on a terminal, what
        // it shows after whatever curses wrote on giving up
        std::string err;
    };
    const Case cases[] = {
        {"no launcher", plain, circuits, nullptr, 53, "circuits: trasn.exe: не найден в текущей папке\n"},
        {"launcher not executable", launcher, circuits, nullptr, 53, "circuits: не удаётся запустить ./trasn.exe: "},
        {"no window program", lone, "./bin/circuits --window", nullptr, 2,
         "circuits: --window недоступен в этой сборке: нет " + (lone / "bin" / "circuits-window").string() +
             " (оконная версия собирается там, где установлен SDL2)\n"},
        {"standard output full", plain, circuits + " > /dev/full", nullptr, 74,
         "circuits: ошибка записи в стандартный вывод: " + no_space},
        {"log full", plain, circuits + " --log /dev/full", nullptr, 74,
         "circuits: ошибка записи в файл протокола «/dev/full»: " + no_space},
        {"terminal without a cursor", plain, circuits, "dumb", 1,
         "circuits: терминал типа «dumb» (TERM) не умеет ставить курсор в нужное место.\r\n"
         "Запустите программу в терминале, например в xterm (TERM=xterm-256color),\r\n"
         "или подайте ей клавиши через канал (режим канала, см. --help).\r\n"},
        {"no terminal type", plain, circuits, "", 1, "circuits: переменная TERM не задана, и тип терминала неизвестен.\r\nЗапустите "},
    };
    for (const Case& k : cases) {
        program_run::Result r;
        if (k.term == nullptr) {
            // the command's own redirections come after those of the run
            r = run(k.dir, "{ " + env + k.command + "; }", "\r");
        } else {
            const std::string term = *k.term != 0 ? std::string("TERM=") + k.term + " " : "";
            r = program_run::run_on_pty({{"/bin/sh", "-c", "exec " + env + term + k.command}, k.dir});
            r.err = r.out;  // a terminal has both
        }
        EXPECT_EQ(r.status, k.status) << k.what << "\n" << r.err;
        if (k.term != nullptr) EXPECT_NE(r.err.find(k.err), std::string::npos) << k.what << "\n" << r.err;
        else if (k.err.ends_with('\n')) EXPECT_EQ(r.err, k.err) << k.what;
        else EXPECT_EQ(r.err.substr(0, k.err.size()), k.err) << k.what;
        std::stringstream lines(r.err);
        for (std::string line; k.term != nullptr && std::getline(lines, line);)
            EXPECT_LE(code_points(line), 79u) << k.what << ": fits a terminal: " << line;
    }
}

TEST(Language, RussianHelpLeavesNoParagraphInEnglish) {
    REQUIRE_RUSSIAN_LOCALE();
    for (const std::string bin : {CIRCUITS_BIN, LINES_BIN}) {
        const std::string help = run_in("LANG=ru_RU.UTF-8", bin, "--help").out;
        // every paragraph opens with a Cyrillic word or an option
        std::stringstream lines(help);
        bool opening = true;
        for (std::string line; std::getline(lines, line);) {
            if (opening) {
                EXPECT_TRUE(std::regex_search(line, std::regex("^(\\xD0|\\xD1)"))) << "in English: " << line;
            }
            opening = line.empty();
        }
    }
}

// A Russian locale writes numbers with a decimal comma: the screens must not change with it.
TEST(Language, ScreensAndNumbersDoNotChangeWithTheLocale) {
    REQUIRE_RUSSIAN_LOCALE();
    // the input impedance of a line: lambda 1.5 m, Zв 50, Zн 25+j10, L 0.3 m
    const std::string keys = "\033[B\033[B\033[B\033[B\033[B\033[B\r1.5\r50\r25\r10\r0.3\r0\r";
    const program_run::Result c = run_in("LANG=C", LINES_BIN, "", keys);
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_NE(c.out.find("Входное сопротивление Z1= 104.061773899494 +J* 9.752745558319083  Ом"),
              std::string::npos)
        << c.out;
    for (const char* locale : {"LC_ALL=ru_RU.UTF-8", "LANG=ru_RU.UTF-8 LC_NUMERIC=ru_RU.UTF-8"}) {
        const program_run::Result ru = run_in(locale, LINES_BIN, "", keys);
        EXPECT_EQ(ru.status, 0) << locale << "\n" << ru.err;
        EXPECT_EQ(ru.out, c.out) << locale;
    }
}

TEST(Language, RussianManualPagesRenderWithoutWarningsAndDescribeEveryOption) {
    if (std::system("man -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed (man-db, groff-base)";
    for (const std::string bin : {CIRCUITS_BIN, LINES_BIN}) {
        const std::string name = fs::path(bin).filename();
        const fs::path page = fs::path(SOURCE_DIR) / "man" / "ru" / "man1" / (name + ".1");
        ASSERT_TRUE(fs::exists(page)) << page;
        const program_run::Result r =
            run(program_run::fresh_dir("man-ru"), "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '" + page.string() + "'");
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_NE(r.out.find(name + " - расчёты для курсового проектирования"), std::string::npos) << r.out;
        for (const char* option : {"--color[=КОГДА]", "--log ФАЙЛ", "--png КАТАЛОГ", "--window", "-h, --help",
                                   "-V, --version", "NO_COLOR", "LANG, LC_ALL"})
            EXPECT_NE(r.out.find(std::string("       ") + option), std::string::npos) << name << ": " << option;
    }
}

// Every message the sources mark for translation has its Russian text: a changed English text
// without a new translation would show in English.
TEST(Language, EveryMessageIsTranslated) {
    if (std::system("xgettext --version > /dev/null 2>&1 && msgcmp --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "gettext is not installed";
    const fs::path dir = program_run::fresh_dir("messages");
    const std::string src = fs::path(SOURCE_DIR).string();
    const program_run::Result pot =
        run(dir, "xgettext --from-code=UTF-8 --language=C++ --keyword=tr --keyword=N_ -o sources.pot $(find '" +
                     src + "/shell' -name '*.cpp' -o -name '*.hpp' | sort)");
    ASSERT_EQ(pot.status, 0) << pot.err;
    const program_run::Result cmp = run(dir, "msgcmp '" + src + "/po/ru.po' sources.pot");
    EXPECT_EQ(cmp.status, 0) << cmp.err;
}
