// The console: the dialogue operations every calculator is written with.
//
//   con.cls();  con.color(15, 4);  con.color({}, 0);  con.locate(25, 2);
//   con.print("X(", k, ")=", x);              // items, numbers in free format, then a line break
//   con.write("Введите B(", r, ")=");         // the same without the line break
//   con.print(" f=", f, zone, "A=", a);       // zone: the comma separator (14-column zones)
//   con.print(tab(49), "R=", r);              // TAB(n)
//   con.print(picture("###.### мм "), w);     // numbers after a picture go through it
//   Real b = con.ask(" Введите B=");          // entry prompt
//   if (!con.yes(" Повторить (Да-1, Нет-0)", Yes::AtLeastOne)) return;
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/device.hpp"
#include "shell/dialogue.hpp"
#include "shell/format.hpp"
#include "shell/real.hpp"
#include "shell/screen.hpp"

struct Zone {};
inline constexpr Zone zone{};

struct Tab {
    Real n;
};
inline Tab tab(Real n) { return Tab{n}; }

struct PictureItem {
    std::string_view text;
};
inline PictureItem picture(std::string_view text) { return PictureItem{text}; }

enum class Yes { AtLeastOne, ExactlyOne, NonZero };

// Thrown by an entry prompt on Up: the calculator is run again from its start with `plan` as the
// earlier answers, the first `target` of them given without showing anything.
struct GoBack {
    std::vector<Entry> plan;
    std::size_t target = 0;
};

// A calculator run of a saved session being opened: its menu line and its steps. The first `quiet`
// steps are answered without showing anything; the rest (a line cut short) are asked pre-filled.
struct OpenedRun {
    int line = 0;
    std::vector<Entry> steps;
    std::size_t quiet = 0;
};

class Console {
public:
    explicit Console(Device& device) : dev_(device) {}

    Machine& machine() { return m_; }
    const Machine& machine() const { return m_; }
    Device& device() { return dev_; }

    // Every cell becomes a blank in the current colours; cursor to row 1, column 1.
    void cls();
    // Either colour may be left out ({}); foreground above 31 or background above 15: Fault 5.
    void color(std::optional<Real> fg, std::optional<Real> bg = std::nullopt);
    // Row 1-25, column 1-80 (1-40 on the plot screen); outside: Fault 5.
    void locate(Real row, Real col);

    template <class... Items>
    void print(const Items&... items) {
        Out out(*this);
        (out.item(items), ...);
        newline();
    }
    template <class... Items>
    void write(const Items&... items) {
        Out out(*this);
        (out.item(items), ...);
    }
    void newline();

    // Entry prompt: the text, "? ", an edited line, then a line break.
    Real ask(std::string_view prompt);
    // The same, reading `count` numbers from one line.
    std::vector<Real> ask_numbers(std::string_view prompt, int count);
    bool yes(std::string_view prompt, Yes rule);
    // An entry prompt whose answer is taken as text (UTF-8), not converted.
    std::string ask_text(std::string_view prompt);
    // Wait for a key: the calculator's key wait (a step of its dialogue).
    Key wait_key();
    void pause(Real seconds);
    // Lets the front-end show what has been drawn so far.
    void show();

    // Starts the program file `path` in place of this one; Fault 53 if it cannot be started.
    [[noreturn]] void exec(const std::string& path);
    // Writes the error stop line for `code` and hands the end to the front-end.
    void error_stop(int code);

    // A key for the console's own editors (prompts, the menu, selection lists): F1 shows the key help
    // over the screen until the next key, which only closes it.
    Key read_key();
    // Lines the front-end adds to the key help (its own keys).
    std::vector<std::string> help_lines;

    // The run of a calculator (run_calculator in menu.hpp): its steps are recorded; Up at an entry
    // prompt goes back. `plan`: earlier answers; the first `quiet` are given without showing
    // anything, later ones that meet the same prompt are pre-filled; the first `on_record` steps have
    // been heard by the listeners already.
    void begin_run(std::vector<Entry> plan, std::size_t quiet, std::size_t on_record);
    // The calculator returned (or its run ended otherwise); a run of an opened session that had
    // steps left over does not fit.
    void end_run();
    bool in_run() const { return run_; }
    const std::vector<Entry>& steps() const { return steps_; }
    // Nothing is shown while earlier answers are replayed.
    bool replaying() const { return quiet_; }
    // Steps of the running calculator back to step `target` are no longer on record.
    void take_back(std::size_t target);

    // A step of the dialogue about to be taken (an entry, a list choice, a key wait): what the plan
    // says of it, if anything. `quiet`: answer it without showing; else a pre-fill.
    struct Turn {
        const Entry* planned = nullptr;
        bool quiet = false;
    };
    Turn turn(Entry::Kind kind, const std::string& prompt);
    // A planned step that cannot be taken (a saved choice the list does not have): the replay stops.
    void step_does_not_fit();
    // The step taken: recorded and told.
    void took(const Entry& e);

    // A saved session to replay: the menu starts these runs in order (quiet until the last step),
    // then the user goes on. `misfit(run, step)`: step `step` of run `run` (counted from 0; the run's
    // size if the calculator asked for more) does not fit, and the replay stopped there.
    void open(std::deque<OpenedRun> runs, std::function<void(std::size_t, std::size_t)> misfit);
    // The next run of the opened session for the menu to start, if any.
    std::optional<OpenedRun> next_opened();

    // Who hears of the dialogue's entries and results (not owned; none by default).
    void listen(DialogueListener& l) { listeners_.push_back(&l); }
    void forget(DialogueListener& l) { std::erase(listeners_, &l); }
    template <class F>
    void tell(F&& f) {
        flush_result();
        for (DialogueListener* l : listeners_) f(*l);
    }

    // What F2 does at the entry prompts from now on (a calculator offers a drawing of its results);
    // an empty function, the default, ignores F2.
    void offer(std::function<void()> on_f2) { on_f2_ = std::move(on_f2); }

    // The position shown by the error stop: the menu number of the running calculator (0: the shell).
    int module = 0;
    // The program the last exec() could not start, and why (errno); 0 if none failed.
    std::string exec_path;
    int exec_error = 0;

    // The text is written as one item (the item-wrap rule applies to it as a whole).
    void text_item(std::string_view utf8);
    // A number in free format: written as one item, and heard as a result.
    void number_item(Real x) { number_item("", free_format(x.value()), "", x.value()); }
    // A number through a picture: the literal text before its field, the field and the text after
    // it, written as one item.
    void number_item(std::string_view before, std::string_view field, std::string_view after, double x);
    void tab_to(Real n);
    void next_zone();
    // The page on the screen is about to be cleared or replaced: the front-end records it if anything
    // was written since it was last cleared.
    void page_done();

private:
    struct Out {
        Console& con;
        std::optional<Picture> pic;
        explicit Out(Console& c) : con(c) {}
        void item(std::string_view s) { con.text_item(s); }
        void item(const char* s) { con.text_item(s); }
        void item(const std::string& s) { con.text_item(s); }
        void item(Real x) { number(x); }
        void item(double x) { number(Real(x)); }
        void item(int x) { number(Real(x)); }
        void item(Zone) { con.next_zone(); }
        void item(Tab t) { con.tab_to(t.n); }
        void item(PictureItem p) { pic.emplace(p.text); }
        void number(Real x) {
            if (!pic) return con.number_item(x);
            const Picture::Parts p = pic->next_parts(x.value());
            con.number_item(p.before, p.field, p.after, x.value());
        }
    };

    void put_item(std::string_view utf8);
    // What the listeners hear of the texts: labels, units and the "+J*" of a complex number.
    void heard_text(std::string_view utf8);
    void flush_result();
    void put_char(char32_t c);
    void erase_back();
    void scroll();
    std::string edit_line(const Entry& e, const Entry* prefill);
    std::string echo_answer(std::string_view answer);
    std::string ask_entry(std::string_view prompt, Entry::Kind kind);
    std::string prompt_on_row() const;
    void go_back(const Entry& current, bool keep_current);
    void show_help();
    void misfit_at(std::size_t step);

    Device& dev_;
    Machine m_;
    std::vector<DialogueListener*> listeners_;
    std::function<void()> on_f2_;
    std::string label_;          // text written on this row since the last number
    std::string since_number_;   // the same, across rows: "+J*" between the parts of a complex number
    bool unit_next_ = false;     // the next text, unless it names something ("="), is the number's unit
    std::optional<Result> result_;  // the last number, until it is known whether "+J*" follows

    bool run_ = false;
    std::vector<Entry> steps_;   // this run's steps so far
    std::vector<Entry> plan_;    // the answers known for this run
    std::size_t quiet_until_ = 0;
    std::size_t on_record_ = 0;
    bool plan_fits_ = true;
    bool quiet_ = false;
    bool opened_run_ = false;    // this run comes from an opened session
    std::deque<OpenedRun> opened_;
    std::size_t opened_count_ = 0;  // runs of the opened session started
    std::function<void(std::size_t, std::size_t)> misfit_;
};
