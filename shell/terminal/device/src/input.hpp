// The terminal's input: read here, the answers to the detection queries taken out, the rest passed on
// to curses as keys.
#pragma once

#include <cstdio>
#include <string>

#include "shell/term_detect.hpp"

namespace term {

class Input {
public:
    Input(TermGraphics wanted, std::string term) : detection_(wanted, std::move(term)) {}
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    // `in` the terminal's input; `keys_w` where curses' keys are written.
    void attach(std::FILE* in, int keys_w) {
        in_ = in;
        keys_w_ = keys_w;
    }
    // Waits up to `timeout_ms` (-1: no limit) for input or a signal and passes it on; false when
    // nothing was read. Input that has ended throws InputEnded.
    bool take(int timeout_ms);
    // The queries to send at start (see Detection::start); the graphics queries ask through a
    // temporary file too, which goes once the detection is over.
    std::string start_detection(bool kitty_query);
    // Until the answers are in or their time is up (or a signal is to end the program).
    void finish_detection();
    // No answers are waited for any more (the program ends).
    void stop_detection();

    Detection& detection() { return detection_; }
    const Detection& detection() const { return detection_; }

private:
    void detection_over();
    Detection detection_;
    std::string query_file_;  // the file the second graphics query names, while it is there
    std::FILE* in_ = nullptr;
    int keys_w_ = -1;
};

}  // namespace term
