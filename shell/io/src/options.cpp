/*
 * Turns the argument vector into a ParsedOptions and builds the help, version and usage texts.
 * parse_options walks the arguments once from left to right: find looks a long name up in
 * kLongOptions, the entry says how a value is obtained, and a switch stores it in Options. The
 * first error, or the first request for help or the version, ends the walk at once, so what stands
 * after it is not looked at. Messages sit in the tables untranslated and pass through tr when a
 * text is built. Nothing is printed and no state outlives a call.
 */
#include "shell/options.hpp"

#include <optional>
#include <string>
#include <utility>

#include "shell/messages.hpp"

#ifndef PROGRAM_VERSION
#error "PROGRAM_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace {

// Ties a table entry to its case in parse_options. That switch has no default, so a new enumerator
// without a case is something the compiler can warn about; without the case the option would be
// accepted and ignored.
enum class Opt { Help, Version, Png, PngAll, Log, Save, Open, Color, Window, Colors, Graphics, Report, Results, DecimalComma, Variants, Out };
// Where a value may come from. None refuses "=VALUE"; Required takes "=VALUE" or else the next
// argument; Optional takes only "=VALUE", since a following argument could not be told from a
// separate one.
enum class Arg { None, Required, Optional };

// One long option. The message in `missing` is read only for Arg::Required, so the other entries
// leave it empty.
struct LongOption {
    // Without the leading dashes, which parse_options strips before the lookup and puts back for
    // messages.
    std::string_view name;
    Opt opt;
    Arg arg;
    // Marked with N_ for the catalogue but translated only when about_arg hands it to tr, so that
    // the table can stay constexpr. Its one %s receives the option's full name.
    const char* missing;  // the message for a missing argument
};

// Names must be unique; their order does not affect the lookup. A new name can take away an
// abbreviation that works today: "--s" means --save only as long as no other name starts with s.
constexpr LongOption kLongOptions[] = {
    {"help", Opt::Help, Arg::None, ""},
    {"version", Opt::Version, Arg::None, ""},
    {"png", Opt::Png, Arg::Required, N_("option '%s' needs a directory")},
    {"png-all", Opt::PngAll, Arg::Required, N_("option '%s' needs a directory")},
    {"log", Opt::Log, Arg::Required, N_("option '%s' needs a file name")},
    {"save", Opt::Save, Arg::Required, N_("option '%s' needs a file name")},
    {"open", Opt::Open, Arg::Required, N_("option '%s' needs a file name")},
    {"color", Opt::Color, Arg::Optional, ""},
    {"window", Opt::Window, Arg::None, ""},
    {"colors", Opt::Colors, Arg::Required, N_("option '%s' needs 16, 256 or truecolor")},
    {"graphics", Opt::Graphics, Arg::Required, N_("option '%s' needs auto, sixel, kitty, braille or blocks")},
    {"report", Opt::Report, Arg::Required, N_("option '%s' needs a file name")},
    {"results", Opt::Results, Arg::Required, N_("option '%s' needs a file name")},
    {"decimal-comma", Opt::DecimalComma, Arg::None, ""},
    {"variants", Opt::Variants, Arg::Required, N_("option '%s' needs a file name")},
    {"out", Opt::Out, Arg::Required, N_("option '%s' needs a directory")},
};

// The short forms GNU programs have for these two.
struct ShortOption {
    // With its dash, unlike LongOption::name, because it is compared with the whole argument.
    // Short options therefore cannot be bundled: "-hV" is an unknown option.
    std::string_view name;
    Opt opt;
};
// parse_options treats whatever is not Help here as Version, so a third short option needs a
// change there as well.
constexpr ShortOption kShortOptions[] = {{"-h", Opt::Help}, {"-V", Opt::Version}};

// An exact name, or a prefix that only one option has (as getopt_long allows).
const LongOption* find(std::string_view name, bool& ambiguous) {
    // Tells the two reasons for a null result apart: true when several names fit and none wins,
    // false when no name fits. The caller reads it only after a null result.
    ambiguous = false;
    const LongOption* match = nullptr;
    for (const LongOption& s : kLongOptions) {
        // An exact name ends the search at once, so "--png" is itself although "png-all" starts
        // with it too.
        if (s.name == name) return &s;
        // The empty name, as in "--=x", would be a prefix of every entry and be reported as
        // ambiguous; skipping it makes it an unknown option.
        if (!name.empty() && s.name.substr(0, name.size()) == name) {
            if (match != nullptr) ambiguous = true;
            match = &s;
        }
    }
    // With a single match, `match` is the answer; with none it is still null.
    if (!ambiguous) return match;
    // "--col" is --color, as before --colors came: a name that starts every other match wins.
    const LongOption* shortest = nullptr;
    // At least two names matched to get here, so `shortest` is set when the next loop dereferences
    // it. Only the shortest match can be a prefix of all the others.
    for (const LongOption& s : kLongOptions) {
        if (s.name.substr(0, name.size()) != name) continue;
        if (shortest == nullptr || s.name.size() < shortest->name.size()) shortest = &s;
    }
    // For "col" the shortest match is "color", and "colors" starts with it, so --color wins. For
    // "re" it is "report", which "results" does not start with, so the result is null and
    // `ambiguous` stays true.
    for (const LongOption& s : kLongOptions)
        if (s.name.substr(0, name.size()) == name && s.name.substr(0, shortest->name.size()) != shortest->name)
            return nullptr;
    ambiguous = false;
    return shortest;
}

// Spellings must match exactly, case included. Anything else, the empty value of "--color=" too,
// gives nullopt, which the caller reports as an invalid argument.
std::optional<ColorWhen> color_when(std::string_view v) {
    for (std::string_view a : {"always", "yes", "force"})
        if (v == a) return ColorWhen::Always;
    for (std::string_view a : {"never", "no", "none"})
        if (v == a) return ColorWhen::Never;
    for (std::string_view a : {"auto", "tty", "if-tty"})
        if (v == a) return ColorWhen::Auto;
    return std::nullopt;
}

// A message about one argument as typed.
std::string about_arg(const char* fmt, std::string_view arg) { return format_message(tr(fmt), {arg}); }

// A piece of the description at the top of a program's help. A program may have several pieces;
// help_text joins them in table order.
struct About {
    std::string_view program;
    const char* text;
};

// The second "lines" text is a message of its own, so it can change without losing the translation
// of the first. It begins with a newline because help_text puts nothing between these pieces.
constexpr About kAbout[] = {
    {"circuits",
     N_("Course design, part 1: sixteen circuit-theory calculators - the sum of three\n"
     "harmonics, linear systems, filter orders and attenuation curves, low-pass\n"
     "element denormalisation, polynomials (from roots, division, roots), complex\n"
     "numbers, Fourier coefficients and signal reconstruction, complex matrices,\n"
     "differential equations, voltmeter readings and power balance.\n")},
    {"lines",
     N_("Course design, part 2: sixteen calculators for transmission lines and HF\n"
     "components - microstrip analysis, synthesis and wavelength, coil inductance\n"
     "and turns, input impedance of a line, power series reversion, coaxial and\n"
     "two-wire lines, reference tables, quarter-wave transformer, stub matching,\n"
     "wave parameters, straight-wire inductance, voltage and current along a line\n"
     "and reflection coefficient.\n")},
    {"lines",
     N_("\nF2 at a prompt after the results of lines 6, 11, 12, 15 and 16 shows the\n"
     "calculation on the circle diagram (Smith chart); any key returns to the\n"
     "prompt as it was.\n")},
};

// One paragraph a message, so that a change to one leaves the others translated.
constexpr const char* kHelpBody[] = {
    N_("The menu and the calculators fill a text screen of 80x25 characters (a\n"
       "smaller terminal shows the part around the cursor); plots are drawn in it.\n"),
    N_("Keys:\n"
       "  Up, Down         move the menu highlight (the lines form a ring)\n"
       "  Home, PgUp       the first line;  End, PgDn: \"Выход\"\n"
       "  Enter            start the highlighted calculator; \"Выход\" starts\n"
       "                   ./trasn.exe in place of the program (without one the\n"
       "                   program ends with Error 53)\n"
       "  at a prompt      type the number and press Enter; Backspace or Left\n"
       "                   deletes, Esc clears the line; what is not a number reads\n"
       "                   as 0\n"
       "  in a plot        any key, or the answer 0 where a scale is asked for\n"
       "  Shift-PgUp, Shift-PgDn, mouse wheel; in a terminal also Ctrl-PgUp,\n"
       "  Ctrl-PgDn, Alt-PgUp, Alt-PgDn (xterm keeps Shift-PgUp for its own)\n"
       "                   look back at the rows that scrolled off the screen; any\n"
       "                   other key returns to the screen and counts as usual\n"
       "  Ctrl-C           end the program\n"),
    N_("Going back, sessions:\n"
       "  Up at a prompt   back to the previous answer of the calculator: it runs\n"
       "                   again from its start with the answers given, and the\n"
       "                   line holds the answer given then; later prompts hold\n"
       "                   theirs (Enter or Down keeps one, Esc clears the line)\n"
       "  F1               a short help of the keys, at a prompt or in the menu\n"
       "  --save FILE      write the session to FILE as it goes, a line for each\n"
       "                   calculator started and each answer (a text file to\n"
       "                   read and edit; an existing FILE is replaced)\n"
       "  --open FILE      replay a saved session and go on where it ends; where\n"
       "                   it no longer fits, the line is named and the session\n"
       "                   goes on from there (--save with the same FILE\n"
       "                   continues it)\n"),
    N_("When standard input is not a terminal (pipe mode) its bytes are the keys\n"
       "(CR or LF is Enter, terminal escape sequences are the cursor keys) and every\n"
       "page is written to standard output as the rows that scrolled off it, its 25\n"
       "lines of text and a line holding a form feed; the last page when the input\n"
       "ends.\n"),
    N_("Options:\n"
       "  --png DIR        also write each plot page as DIR/page-NNNN.png (NNNN: the\n"
       "                   page's number), taken when the plot is complete; in pipe\n"
       "                   mode every page\n"
       "  --png-all DIR    the same for every page, text pages too\n"
       "  --window         show the screen in a window of its own instead of the\n"
       "                   terminal (where built with SDL2); F12 saves the picture,\n"
       "                   Ctrl-Shift-C copies the screen's text, Ctrl-Shift-A\n"
       "                   switches between 4:3 (the default) and square pixels\n"
       "  --color[=WHEN]   colours on the terminal: auto (the default: colours unless\n"
       "                   NO_COLOR is set), always, never; without colours the\n"
       "                   highlighted line shows in reverse video\n"
       "  --colors=N       16, 256 or truecolor: how colours are written; by default\n"
       "                   the window's exact colours where the terminal has 24-bit\n"
       "                   colour (COLORTERM, terminfo RGB/Tc), else its 16 colours\n"
       "  --graphics=MODE  how plots are shown: auto (the default: the exact picture\n"
       "                   where the terminal shows kitty images or sixels, else\n"
       "                   braille dots), sixel, kitty, braille, blocks (half blocks)\n"
       "  --log FILE       append every page shown to FILE, written as in pipe mode,\n"
       "                   after a line with the program's name, date and time;\n"
       "                   plot pages also as FILE-0001.png, FILE-0002.png, ...\n"
       "  -h, --help       show this help and exit\n"
       "  -V, --version    show the version and exit\n"),
    N_("For a report:\n"
       "  --report FILE    write the session as one HTML file (for a browser, a word\n"
       "                   processor or print to PDF): each calculator's entries,\n"
       "                   results, plots and pages; rewritten after each calculator\n"
       "  --results FILE   the entries and results as CSV (calculator, entry/result,\n"
       "                   label, value, imaginary part)\n"
       "  --decimal-comma  ';' between fields and a comma in numbers, for spreadsheets\n"
       "                   set to Russian (the report's tables too; never the screen)\n"
       "  --variants FILE --open SESSION\n"
       "                   replay SESSION once for each row of the CSV FILE: the header\n"
       "                   names the entries to change (the end of a prompt before its\n"
       "                   '=', or #N for the N-th entry), a first column 'variant'\n"
       "                   names the rows; one report each, and with --results one\n"
       "                   table of all variants\n"
       "  --out DIR        where --variants writes its reports (the current folder by\n"
       "                   default)\n"),
    N_("Environment:\n"
       "  NO_COLOR         when set and not empty: no colours (see --color)\n"
       "  COLORTERM        truecolor or 24bit: the terminal has 24-bit colour\n"
       "  TERM             the terminal type; it must be able to place the cursor\n"
       "  LANG, LC_ALL     the language of this help and of the messages about the\n"
       "                   command line (the screens are in Russian)\n"),
    N_("Exit status:\n"
       "  0                the input ended (after \"Выход\": the launcher's status)\n"
       "  5, 6, 9, 11, 53  the error stop's code (5 invalid argument, 6 overflow,\n"
       "                   9 index out of range, 11 division by zero, 53 no launcher)\n"
       "  1                the terminal cannot show the screen, or the help or\n"
       "                   version could not be written\n"
       "  2                wrong options, a log, report or session file that cannot\n"
       "                   be opened (or is no session of the program), or a --png\n"
       "                   directory that cannot be written to\n"
       "  65               --variants: a row or a header cell could not be used (the\n"
       "                   other rows are done)\n"
       "  74               output, the log, a picture, a report or the session file\n"
       "                   could not be written\n"
       "  128+N            ended by signal N (130: Ctrl-C)\n"),
};

}  // namespace

// Repeated options do not add up: the last one given wins. With no arguments, or an argc of 0, the
// loop does not run and the result is Action::Run with the defaults.
ParsedOptions parse_options(int argc, const char* const* argv) {
    ParsedOptions r;
    // Returns a copy of `r`, so each error can be a single return statement. Options read before
    // the error are still in the result; the action tells the caller that it is a usage error.
    auto fail = [&r](std::string error) {
        r.action = ParsedOptions::Action::Usage;
        r.error = std::move(error);
        return r;
    };
    bool only_arguments = false;
    for (int i = 1; i < argc; ++i) {
        // Views into argv are enough while parsing, because what is kept is copied into the
        // strings of Options.
        const std::string_view a = argv[i];
        // Only the first "--" ends the options. A second one falls through to the check below and
        // is refused as an argument.
        if (!only_arguments && a == "--") {
            only_arguments = true;
            continue;
        }
        // Also refuses the empty argument and a lone "-", which guarantees that a[1] exists for
        // the test that follows.
        if (only_arguments || a.size() < 2 || a[0] != '-')
            return fail(about_arg(N_("unexpected argument '%s'"), a));
        // A single dash: the whole argument has to equal a short form, and both forms end the
        // parsing.
        if (a[1] != '-') {
            const ShortOption* option = nullptr;
            for (const ShortOption& s : kShortOptions)
                if (s.name == a) option = &s;
            if (option == nullptr) return fail(about_arg(N_("unknown option '%s'"), a));
            r.action = option->opt == Opt::Help ? ParsedOptions::Action::Help : ParsedOptions::Action::Version;
            return r;
        }

        const std::size_t eq = a.find('=');
        // Both dashes are known to be there, so an '=' is at index 2 or later and eq - 2 cannot
        // wrap around. "--log=x" has eq 5 and gives the three characters "log".
        const std::string_view name = a.substr(2, eq == std::string_view::npos ? a.npos : eq - 2);
        bool ambiguous = false;
        const LongOption* option = find(name, ambiguous);
        // No entry was found, so the message quotes what was typed, up to the '='.
        if (option == nullptr)
            return fail(about_arg(ambiguous ? N_("ambiguous option '%s'") : N_("unknown option '%s'"),
                                  a.substr(0, eq)));
        // Later messages give the full name even when an abbreviation was typed: "--lo" without a
        // value is reported as "--log".
        const std::string full = "--" + std::string(option->name);

        // Separates no value (nullopt) from an empty one: "--color" means always, while "--color="
        // is an error.
        std::optional<std::string_view> value;
        if (eq != std::string_view::npos) value = a.substr(eq + 1);
        if (option->arg == Arg::None && value) return fail(about_arg(N_("option '%s' takes no argument"), full));
        // Advancing i consumes the next argument, whatever it looks like: in "--log --window" the
        // log file is called "--window" and no window is asked for.
        if (option->arg == Arg::Required && !value && i + 1 < argc) value = argv[++i];
        // An empty value counts as missing, whether from "--log=" or from an empty next argument.
        // The cases below can thus dereference `value` for each Required option.
        if (option->arg == Arg::Required && (!value || value->empty()))
            return fail(about_arg(option->missing, full));

        switch (option->opt) {
            case Opt::Help: r.action = ParsedOptions::Action::Help; return r;
            case Opt::Version: r.action = ParsedOptions::Action::Version; return r;
            case Opt::Png:
                // --png and --png-all share one directory, so each sets both fields and the later
                // one wins: "--png a --png-all b" gives directory b with every page, the reverse
                // order directory a with plot pages only.
                r.options.png_dir = *value;
                r.options.png_all = false;
                break;
            case Opt::PngAll:
                r.options.png_dir = *value;
                r.options.png_all = true;
                break;
            case Opt::Log: r.options.log_file = *value; break;
            case Opt::Save: r.options.save_file = *value; break;
            case Opt::Open: r.options.open_file = *value; break;
            case Opt::Report: r.options.report_file = *value; break;
            case Opt::Results: r.options.results_file = *value; break;
            case Opt::DecimalComma: r.options.decimal_comma = true; break;
            case Opt::Variants: r.options.variants_file = *value; break;
            case Opt::Out: r.options.out_dir = *value; break;
            case Opt::Window: r.options.window = true; break;
            // The value is turned into an enumerator here, so a bad name is a usage error before
            // anything starts. The message takes the value first and the option second; a
            // translation can swap them with %2$s and %1$s.
            case Opt::Colors: {
                const auto c = term_colours_named(*value);
                if (!c)
                    return fail(format_message(tr("invalid argument '%s' for '%s' (16, 256 or truecolor)"),
                                               {*value, full}));
                r.options.colours = *c;
                break;
            }
            case Opt::Graphics: {
                const auto g = term_graphics_named(*value);
                if (!g)
                    return fail(format_message(
                        tr("invalid argument '%s' for '%s' (auto, sixel, kitty, braille or blocks)"), {*value, full}));
                r.options.graphics = *g;
                break;
            }
            case Opt::Color: {
                // "--color never" does not turn colours off: the option stands alone and means
                // always, and "never" is then refused as an unexpected argument.
                const auto when = value ? color_when(*value) : ColorWhen::Always;
                if (!when)
                    return fail(format_message(tr("invalid argument '%s' for '%s' (always, never or auto)"),
                                               {*value, full}));
                r.options.color = *when;
                break;
            }
        }
    }
    // Checked after the loop because the two options may come in either order. A request for help
    // or the version has returned by then and is not held to it.
    if (!r.options.variants_file.empty() && r.options.open_file.empty())
        return fail(tr("option '--variants' needs a session (--open SESSION)"));
    return r;
}

// NO_COLOR counts by being non-empty, not by its value: "0" turns colours off just as "1" does. An
// explicit always or never does not look at it.
bool colours_wanted(ColorWhen when, const char* no_color) {
    if (when != ColorWhen::Auto) return when == ColorWhen::Always;
    return no_color == nullptr || *no_color == '\0';
}

// Builds the usage line, the texts of kAbout for this program, then each paragraph of kHelpBody
// after a blank line. A program name that is not in kAbout gets no description but the rest of the
// help. Each piece is translated separately, so an untranslated one appears in its original
// language among translated ones.
std::string help_text(std::string_view program) {
    std::string s = format_message(tr("Usage: %s [OPTION]...\n"), {program});
    for (const About& a : kAbout)
        if (a.program == program) s += tr(a.text);
    for (const char* paragraph : kHelpBody) {
        s += '\n';
        s += tr(paragraph);
    }
    return s;
}

// PROGRAM_VERSION has to be a string literal, since it is joined to its neighbours by literal
// concatenation. Only the licence line goes through tr.
std::string version_text(std::string_view program) {
    return std::string(program) + " " PROGRAM_VERSION "\n" + "Copyright 2026 The circuits and lines developers\n" +
           tr("License MIT: free to use, copy, change and share; there is no warranty.\n");
}

// `error` is already translated and is passed as an argument, not as part of the format, so a '%'
// in what the user typed stays as it is. format_message escapes control characters a second time
// here, which changes nothing: a newline already turned into "\n" is by now two printable
// characters.
std::string usage_text(std::string_view program, std::string_view error) {
    return format_message(tr("%s: %s (see '%s --help')\n"), {program, error, program});
}
