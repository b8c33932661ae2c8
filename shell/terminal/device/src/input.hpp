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
    // `in` the terminal's input; `keys_w` where curses' keys are written.
    void attach(std::FILE* in, int keys_w) {
        in_ = in;
        keys_w_ = keys_w;
    }
    // Waits up to `timeout_ms` (-1: no limit) for input or a signal and passes it on; false when
    // nothing was read. Input that has ended throws InputEnded.
    bool take(int timeout_ms);
    // Until the answers are in or their time is up (or a signal is to end the program).
    void finish_detection();

    Detection& detection() { return detection_; }
    const Detection& detection() const { return detection_; }

private:
    Detection detection_;
    std::FILE* in_ = nullptr;
    int keys_w_ = -1;
};

}  // namespace term
