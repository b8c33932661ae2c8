// What the terminal says about itself: the queries sent at start, the answers taken out of its input,
// and the plot mode that follows from them.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/term_modes.hpp"

namespace term {

// The graphics queries' image numbers: the answers name them.
inline constexpr int kKittyQueryId = 31;
inline constexpr int kKittyFileQueryId = 32;

// Sent once at start; the device attributes come last, so their answer ends the detection.
// `kitty`: the graphics query. `file_query`: where not empty, the absolute path of a temporary file
// holding one RGB pixel, asked about too: a terminal that can read it runs on this machine and reads
// our pictures from files.
std::string detection_queries(bool kitty, std::string_view file_query = {});

struct TerminalReport {
    bool done = false;    // the device attributes came: every earlier answer is in
    bool sixel = false;   // attribute 4
    bool kitty = false;   // the graphics query was answered OK (any answer OK but the file query's)
    bool kitty_file = false;  // the one through a temporary file was: the terminal reads our files
    int cell_w = 0, cell_h = 0;   // CSI 6;h;w t
    int win_w = 0, win_h = 0;     // CSI 4;h;w t
};

// Takes the terminal's input: answers to the queries (early or late) are taken out, everything else
// (typed keys) comes back in order. A sequence that may still become an answer waits for its end.
class ReplyReader {
public:
    std::string feed(std::string_view bytes);
    // What is held back, for when nothing has followed in time (a lone ESC is the Esc key).
    std::string flush();
    bool holding() const { return !held_.empty(); }
    const TerminalReport& report() const { return r_; }

private:
    // 0: not an answer, 1: an answer (consumed), 2: needs more bytes
    int answer(std::string_view s, std::size_t& used);
    std::string held_;
    TerminalReport r_;
};

// A terminal type whose name says it understands xterm's sequences (xterm-*, the modern terminals
// that follow xterm, the multiplexers): one the terminfo database may lack (kitty over ssh) is
// shown as on xterm-256color.
bool xterm_like(std::string_view term);
inline constexpr const char* kXtermFallback = "xterm-256color";

// The plot mode for a terminal: `wanted` unless Auto; else kitty, then sixel, as reported, else blocks
// on the Linux console and braille elsewhere.
TermGraphics resolve_graphics(TermGraphics wanted, const TerminalReport& r, std::string_view term);

// The detection from the queries to the plot mode. The answers are due within kWait of the queries;
// until they are in (or the time is up) the plot mode is the one without answers, and answers that
// come late still change it.
class Detection {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kWait{1000};

    Detection(TermGraphics wanted, std::string term);
    // The queries to send at `now`, "" where nothing is to be asked (character plots wanted, the
    // Linux console). `kitty_query`: the graphics query too (not inside GNU screen, which would take
    // it for its status line). `query_file`, called only where the graphics query goes: the path of
    // the file for the second one, "" for none.
    std::string start(Clock::time_point now, bool kitty_query, const std::function<std::string()>& query_file = {});
    // The terminal's input: the keys in it, the answers taken out.
    std::string feed(std::string_view bytes, Clock::time_point now);
    // What is held back (an ESC that may begin an answer), given up as keys.
    std::string flush() { return replies_.flush(); }
    bool holding() const { return replies_.holding(); }
    // Answers are due: the time left at `now` in milliseconds (0 once it is up).
    bool due() const { return due_; }
    long long left_ms(Clock::time_point now) const;
    // The time passing without input.
    void tick(Clock::time_point now);
    // No answers are to be waited for any more (the input ended, the program ends).
    void stop();

    TermGraphics graphics() const { return graphics_; }
    const TerminalReport& report() const { return replies_.report(); }

private:
    void settle(Clock::time_point now);
    TermGraphics wanted_;
    std::string term_;
    ReplyReader replies_;
    bool due_ = false;       // the answers are due
    bool answered_ = false;  // the device attributes came, and graphics_ follows the answers
    Clock::time_point end_{};
    TermGraphics graphics_ = TermGraphics::Braille;
};

}  // namespace term
