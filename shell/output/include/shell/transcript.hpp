// The page records of a transcript (pipe mode's standard output, the session log): the rows that
// scrolled off the screen since the last record, then the screen's 25 rows, then a line holding a
// form feed. So every row the user saw is in the transcript once, in order.
#pragma once

#include <cstdint>
#include <string>

#include "shell/screen.hpp"

class Transcript {
public:
    // The record of the page on `m`; the rows it holds are not written again.
    std::string page(const Machine& m);

private:
    std::uint64_t written_ = 0;  // History::end after the last record
};

// Where the history had to let rows go: the line that stands for them.
std::string dropped_rows_line(std::uint64_t count);
