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
    Key wait_key();
    void pause(Real seconds);
    // Lets the front-end show what has been drawn so far.
    void show();

    // Starts the program file `path` in place of this one; Fault 53 if it cannot be started.
    [[noreturn]] void exec(const std::string& path);
    // Writes the error stop line for `code` and hands the end to the front-end.
    void error_stop(int code);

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
    std::string edit_line();
    std::string ask_entry(std::string_view prompt, Entry::Kind kind);

    Device& dev_;
    Machine m_;
    std::vector<DialogueListener*> listeners_;
    std::function<void()> on_f2_;
    std::string label_;          // text written on this row since the last number
    std::string since_number_;   // the same, across rows: "+J*" between the parts of a complex number
    bool unit_next_ = false;     // the next text, unless it names something ("="), is the number's unit
    std::optional<Result> result_;  // the last number, until it is known whether "+J*" follows
};
