// The command line: what each argument list means, and that the help covers every option.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "shell/options.hpp"

namespace {

using Action = ParsedOptions::Action;

// Puts a program name in front, since argument 0 is not an option, and hands parse_options the
// count with it: parse({"--png", "out"}) passes 3. No null pointer ends the array, so the count is
// the only limit. The vector is gone on return, while the characters still belong to the caller.
ParsedOptions parse(std::initializer_list<const char*> args) {
    std::vector<const char*> argv{"circuits"};
    argv.insert(argv.end(), args.begin(), args.end());
    return parse_options(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

// Runs each argument list of the table through parse and compares the outcome. A usage error is
// judged by its text alone; for the other actions the options are compared field by field, so a
// case also fails when an option it does not name has moved from its default.
TEST(Options, ArgumentLists) {
    struct Case {
        // The table's lists live as long as `cases` because Case is an aggregate; with a
        // constructor taking the list, the array behind it would be gone before the loop reads it.
        std::initializer_list<const char*> args;
        Action action;
        // Not compared when the action is Usage, so those rows just fill the place with `plain`.
        Options options;
        const char* error;  // part of the usage error
    };
    // Starts from the defaults and lets the case change its own fields. The parameter is generic
    // because every lambda in the table has a type of its own.
    const auto with = [](auto&& set) {
        Options o;
        set(o);
        return o;
    };
    // Also the expected result of "--color=never" followed by "--color=auto": the later one wins
    // and brings the default back.
    const Options plain;
    const Case cases[] = {
        {{}, Action::Run, plain, ""},
        {{"--png", "out"}, Action::Run, with([](Options& o) { o.png_dir = "out"; }), ""},
        {{"--png=out"}, Action::Run, with([](Options& o) { o.png_dir = "out"; }), ""},
        {{"--png-all", "out"}, Action::Run, with([](Options& o) {
             // Both options write the same directory, and --png-all also sets the flag. The case
             // after "--png=out" and this one shows that the last option decides both:
             // "--png-all=a" then "--png b" leaves "b" with the flag at its default.
             o.png_dir = "out";
             o.png_all = true;
         }), ""},
        {{"--png-all=a", "--png", "b"}, Action::Run, with([](Options& o) { o.png_dir = "b"; }), ""},
        {{"--log", "-x.txt"}, Action::Run, with([](Options& o) { o.log_file = "-x.txt"; }), ""},
        {{"--log=a", "--log=b"}, Action::Run, with([](Options& o) { o.log_file = "b"; }), ""},
        {{"--window"}, Action::Run, with([](Options& o) { o.window = true; }), ""},
        {{"--color"}, Action::Run, with([](Options& o) { o.color = ColorWhen::Always; }), ""},
        {{"--color=never"}, Action::Run, with([](Options& o) { o.color = ColorWhen::Never; }), ""},
        {{"--color=none"}, Action::Run, with([](Options& o) { o.color = ColorWhen::Never; }), ""},
        {{"--color=force"}, Action::Run, with([](Options& o) { o.color = ColorWhen::Always; }), ""},
        {{"--color=never", "--color=auto"}, Action::Run, plain, ""},
        // unique prefixes, as getopt_long takes them
        {{"--col=never", "--w", "--l", "f"}, Action::Run, with([](Options& o) {
             // "--col" begins both --color and --colors and is taken as --color, the name that
             // itself begins the other; "--re" further down begins --report and --results, neither
             // of which begins the other, and is refused as ambiguous. A shortened name still
             // takes its value from the next argument, as "--l f" does.
             o.color = ColorWhen::Never;
             o.window = true;
             o.log_file = "f";
         }), ""},
        {{"--colors=truecolor", "--graphics", "sixel"}, Action::Run, with([](Options& o) {
             // --colors fills `colours` and leaves `color`, the field of --color, at its default,
             // although one name begins the other.
             o.colours = TermColours::Truecolor;
             o.graphics = TermGraphics::Sixel;
         }), ""},
        {{"--colors", "256", "--graphics=blocks"}, Action::Run, with([](Options& o) {
             o.colours = TermColours::C256;
             o.graphics = TermGraphics::Blocks;
         }), ""},
        {{"--colors=16", "--graphics=kitty", "--graphics=braille"}, Action::Run, with([](Options& o) {
             // Of the two --graphics values the second stays, so kitty leaves no trace.
             o.colours = TermColours::C16;
             o.graphics = TermGraphics::Braille;
         }), ""},
        {{"--colo=never"}, Action::Run, with([](Options& o) { o.color = ColorWhen::Never; }), ""},
        {{"--colors=8"}, Action::Usage, plain, "invalid argument '8' for '--colors' (16, 256 or truecolor)"},
        {{"--graphics=ascii"}, Action::Usage, plain, "invalid argument 'ascii' for '--graphics'"},
        {{"--graphics"}, Action::Usage, plain, "option '--graphics' needs"},
        {{"--"}, Action::Run, plain, ""},
        {{"--help"}, Action::Help, plain, ""},
        {{"--version"}, Action::Version, plain, ""},
        {{"--vers"}, Action::Version, plain, ""},
        {{"--help", "--bogus"}, Action::Help, plain, ""},  // takes effect where it stands
        {{"--bogus", "--help"}, Action::Usage, plain, "unknown option '--bogus'"},
        {{"--bogus=1"}, Action::Usage, plain, "unknown option '--bogus'"},
        {{"-h"}, Action::Help, plain, ""},
        {{"-V", "--bogus"}, Action::Version, plain, ""},
        {{"-hV"}, Action::Usage, plain, "unknown option '-hV'"},
        {{"-v"}, Action::Usage, plain, "unknown option '-v'"},
        {{"-"}, Action::Usage, plain, "unexpected argument '-'"},
        {{"menu"}, Action::Usage, plain, "unexpected argument 'menu'"},
        {{"--", "--help"}, Action::Usage, plain, "unexpected argument '--help'"},
        {{"--png"}, Action::Usage, plain, "option '--png' needs a directory"},
        {{"--png="}, Action::Usage, plain, "option '--png' needs a directory"},
        {{"--png-all"}, Action::Usage, plain, "option '--png-all' needs a directory"},
        {{"--pn=x"}, Action::Run, with([](Options& o) { o.png_dir = "x"; }), ""},  // --png starts --png-all
        {{"--log"}, Action::Usage, plain, "option '--log' needs a file name"},
        {{"--window=yes"}, Action::Usage, plain, "option '--window' takes no argument"},
        {{"--help=1"}, Action::Usage, plain, "option '--help' takes no argument"},
        {{"--color=sometimes"}, Action::Usage, plain, "invalid argument 'sometimes' for '--color'"},
        {{"--color="}, Action::Usage, plain, "invalid argument '' for '--color'"},
        {{"--report", "r.html", "--results=r.csv", "--decimal-comma"}, Action::Run, with([](Options& o) {
             o.report_file = "r.html";
             o.results_file = "r.csv";
             o.decimal_comma = true;
         }), ""},
        {{"--variants", "v.csv", "--open", "s.txt", "--out", "dir"}, Action::Run, with([](Options& o) {
             // --variants stands before the --open it depends on and is still accepted, so the
             // need for a session can only be judged once the whole list is read. The next case,
             // without --open, is the usage error.
             o.variants_file = "v.csv";
             o.open_file = "s.txt";
             o.out_dir = "dir";
         }), ""},
        {{"--variants=v.csv"}, Action::Usage, plain, "option '--variants' needs a session (--open SESSION)"},
        {{"--report"}, Action::Usage, plain, "option '--report' needs a file name"},
        {{"--decimal-comma=1"}, Action::Usage, plain, "option '--decimal-comma' takes no argument"},
        {{"--re=x"}, Action::Usage, plain, "ambiguous option '--re'"},
    };
    for (const Case& k : cases) {
        // Brackets keep the arguments apart in a failure message: "--png out" as two arguments
        // reads " [--png] [out]".
        std::string what = "arguments:";
        for (const char* a : k.args) what += std::string(" [") + a + "]";
        const ParsedOptions r = parse(k.args);
        EXPECT_EQ(r.action, k.action) << what;
        if (k.action == Action::Usage) {
            // A substring search, so the wording around the fragment may change without touching
            // the table.
            EXPECT_NE(r.error.find(k.error), std::string::npos) << what << ": " << r.error;
            continue;
        }
        // Help and Version come through here as well and must leave the defaults. A field added to
        // Options needs a line of its own below, or no case will notice it.
        EXPECT_EQ(r.options.png_dir, k.options.png_dir) << what;
        EXPECT_EQ(r.options.png_all, k.options.png_all) << what;
        EXPECT_EQ(r.options.log_file, k.options.log_file) << what;
        EXPECT_EQ(r.options.color, k.options.color) << what;
        EXPECT_EQ(r.options.window, k.options.window) << what;
        EXPECT_EQ(r.options.colours, k.options.colours) << what;
        EXPECT_EQ(r.options.graphics, k.options.graphics) << what;
        EXPECT_EQ(r.options.report_file, k.options.report_file) << what;
        EXPECT_EQ(r.options.results_file, k.options.results_file) << what;
        EXPECT_EQ(r.options.decimal_comma, k.options.decimal_comma) << what;
        EXPECT_EQ(r.options.variants_file, k.options.variants_file) << what;
        EXPECT_EQ(r.options.open_file, k.options.open_file) << what;
        EXPECT_EQ(r.options.out_dir, k.options.out_dir) << what;
    }
}

TEST(Options, ColoursFollowTheOptionThenNoColor) {
    struct Case {
        ColorWhen when;
        // Null stands for a variable that is not set.
        const char* no_color;
        bool colours;
    };
    // NO_COLOR matters under Auto, where "0" turns colours off just as "1" does; Always keeps them
    // on despite "1", and Never has them off even with the variable unset.
    const Case cases[] = {
        {ColorWhen::Auto, nullptr, true},       {ColorWhen::Auto, "", true},
        {ColorWhen::Auto, "1", false},          {ColorWhen::Auto, "0", false},  // any value counts
        {ColorWhen::Always, "1", true},         {ColorWhen::Never, nullptr, false},
    };
    // The message replaces a null no_color with a word, because streaming a null character pointer
    // is undefined.
    for (const Case& k : cases)
        EXPECT_EQ(colours_wanted(k.when, k.no_color), k.colours)
            << static_cast<int>(k.when) << ", NO_COLOR=" << (k.no_color ? k.no_color : "(unset)");
}

// Ties the help text to the parser for both programs: each option listed here must appear in the
// help and must also be accepted by parse, and the text has to fit a terminal's width.
TEST(Options, HelpNamesEveryOptionTheParserTakes) {
    for (const char* program : {"circuits", "lines"}) {
        const std::string help = help_text(program);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the help begins with this usage line.
        EXPECT_EQ(help.rfind(std::string("Usage: ") + program + " [OPTION]...\n", 0), 0u) << help;
        EXPECT_NE(help.find(program[0] == 'c' ? "circuit-theory" : "transmission lines"), std::string::npos)
            << program << " says what it is";
        for (const char* option :
             {"--png", "--png-all", "--window", "--color", "--colors", "--graphics", "--log", "--help", "--version",
              "--report", "--results", "--decimal-comma"}) {
            EXPECT_NE(help.find(std::string(" ") + option), std::string::npos) << program << " " << option;
            const std::string o = option;
            const bool file = o == "--png" || o == "--png-all" || o == "--log" || o == "--report" || o == "--results";
            // Gives each option a form the parser can accept: "--log" becomes "--log=x" and
            // "--colors" becomes "--colors=16", while "--color" stays bare because its value may
            // be left out.
            const std::string arg = o + (file ? "=x" : o == "--colors" ? "=16" : o == "--graphics" ? "=auto" : "");
            // Anything but Usage will do, since --help and --version answer with actions of their
            // own.
            EXPECT_NE(parse({arg.c_str()}).action, Action::Usage) << option;
        }
        for (const char* status : {"128+N", "5, 6, 9, 11, 53", "NO_COLOR", "TERM"})
            EXPECT_NE(help.find(status), std::string::npos) << program << " " << status;
        std::stringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            // "Выход" is five two-byte letters
            const std::size_t cyrillic = line.find("Выход") != std::string::npos ? 5 : 0;
            // size() counts bytes, so the five extra bytes of the Cyrillic word are taken off to
            // get columns: a line of 84 bytes holding it is 79 wide and passes.
            EXPECT_LE(line.size() - cyrillic, 79u) << "fits a terminal: " << line;
        }
    }
}
