#include "shell/screen.hpp"

std::string Machine::row_text(int r, bool trim) const {
    std::string s;
    const int w = width();
    int last = w;
    if (trim) {
        while (last >= 1 && cell(r, last).ch == U' ') --last;
    }
    for (int c = 1; c <= last; ++c) s += utf8(cell(r, c).ch);
    return s;
}

std::string Machine::page_text() const {
    std::string s;
    for (int r = 1; r <= kRows; ++r) {
        s += row_text(r);
        s += '\n';
    }
    return s;
}

std::string History::Row::text() const {
    int last = width;
    while (last >= 1 && cells[static_cast<std::size_t>(last - 1)].ch == U' ') --last;
    std::string s;
    for (int c = 0; c < last; ++c) s += utf8(cells[static_cast<std::size_t>(c)].ch);
    return s;
}

void History::push(Row row) {
    rows.push_back(std::move(row));
    ++end;
    if (rows.size() > kLimit) rows.pop_front();
}

std::string screen_text(const Machine& m) {
    std::string s;
    for (int r = 1; r <= kRows; ++r) s += m.row_text(r) + "\n";
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}
