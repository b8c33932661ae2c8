/*
 * Draws the main menu, moves its highlight by key and starts what the chosen line stands for. The
 * index is 1 to 16 for the calculators and 0 for the seventeenth line, which executes another
 * program. run_menu() takes either an opened run or a key choice and hands it to run_calculator(),
 * which starts the calculator afresh from the saved machine state each time GoBack is thrown. The
 * index outlives a run, so the menu comes back with the same line lit.
 */
#include "shell/menu.hpp"

namespace {

constexpr std::string_view kTop = "╔═════════════════════════════════════════════════════════╗";
constexpr std::string_view kBottom = "╚═════════════════════════════════════════════════════════╝";

void line_colour(Console& con, const Real& index, int line) {
    if (index == line) con.color(15, 11);
    else con.color(15, 5);
}

}  // namespace

// `line` counts from 1. The search works on decoded characters because a frame character is
// several bytes in UTF-8: "║  Loan  ║" gives "Loan", and a line of only frame and blanks gives an
// empty string.
std::string menu_title(const Program& p, int line) {
    const std::u32string u = from_utf8(p.lines[static_cast<std::size_t>(line - 1)]);
    // the line's frame and the blanks inside it
    const auto first = u.find_first_not_of(U"║│ ");
    const auto last = u.find_last_not_of(U"║│ ");
    std::string s;
    if (first == std::u32string::npos) return s;
    for (std::size_t i = first; i <= last; ++i) s += utf8(u[i]);
    return s;
}

void draw_menu(Console& con, const Program& p, Real& index) {
    con.color(10, 1);
    con.locate(1, 1);
    for (auto t : p.title) con.print(t);
    con.color(15, 5);
    con.print(kTop);
    for (int n = 1; n <= 16; ++n) {
        line_colour(con, index, n);
        con.print(p.lines[static_cast<std::size_t>(n - 1)]);
    }
    if (index > 16) index = 0;
    line_colour(con, index, 0);
    con.print(p.lines[16]);
    con.color(15, 5);
    con.write(kBottom);
    con.color(7, 0);
}

void run_calculator(Console& con, Calculator calc, std::optional<OpenedRun> opened) {
    // Copied before the first run, since every GoBack puts the machine back to this state.
    const Machine start = con.machine();
    std::vector<Entry> plan;
    std::size_t quiet = 0, on_record = 0;
    if (opened) {
        plan = std::move(opened->steps);
        quiet = on_record = opened->quiet;
    }
    for (;;) {
        // The plan is moved out here; the GoBack handler fills it again before the next pass.
        con.begin_run(std::move(plan), quiet, on_record);
        try {
            calc(con);
            con.end_run();
            return;
        } catch (GoBack& back) {
            con.page_done();  // the page the user leaves stays in the transcripts
            // Read before the machine is overwritten, as the restored history carries the older,
            // lower numbers.
            const std::uint64_t scrolled = con.machine().history.end;
            con.machine() = start;
            con.machine().dirty = false;  // the menu's page was kept when the calculator first cleared it
            // rows scrolled off are counted on, never again from an earlier number: the transcripts
            // write each row once by its number
            History& h = con.machine().history;
            h.start = scrolled;
            // With 3 rows in the restored history and 40 as the end reached, the rows are numbered
            // from 40 and the end becomes 43.
            h.end = scrolled + h.rows.size();
            con.take_back(back.target);
            plan = std::move(back.plan);
            quiet = on_record = back.target;
        } catch (...) {
            // Any other exception, such as the end of input, still closes the run before it
            // travels on.
            con.end_run();
            throw;
        }
    }
}

void run_menu(Console& con, const Program& p) {
    Real index = 0;
    for (;;) {
        con.cls();
        draw_menu(con, p, index);
        std::optional<OpenedRun> opened = con.next_opened();
        if (opened) {
            index = opened->line;
            draw_menu(con, p, index);
        }
        // An opened run has already chosen its line, so no key is read for it.
        for (; !opened;) {
            const Key k = con.read_key();
            if (k == keys::Enter) break;
            if (!k.extended()) continue;
            if (k == keys::Down) index += 1;
            if (k == keys::Up) index -= 1;
            if (k == keys::PgUp || k == keys::Home) index = 1;
            if (k == keys::PgDn || k == keys::End) index = 0;
            if (p.ext27_exits && k == keys::AltRightBracket) index = 0;
            if (index < 0) index = 16;
            draw_menu(con, p, index);
        }
        bool ran = false;
        for (int n = 1; n <= 16 && !ran; ++n) {
            if (index != n) continue;
            con.module = n;
            // a run replayed from a saved session has been heard of before
            if (!con.replaying()) con.tell([&](DialogueListener& l) { l.calculator_started(n, menu_title(p, n)); });
            run_calculator(con, p.calculators[static_cast<std::size_t>(n - 1)], std::move(opened));
            con.module = 0;
            con.tell([&](DialogueListener& l) { l.calculator_ended(n); });
            index = n;
            ran = true;
        }
        // If the call returns, the loop simply draws the menu again.
        if (!ran && index == 0) con.exec("./trasn.exe");
    }
}
