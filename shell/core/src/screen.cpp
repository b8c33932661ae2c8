/*
 * Reads the machine's cells out as UTF-8 text and keeps the scrolled-off rows in a ring. Machine
 * cells are addressed from 1, the cells of a history row from 0. The ring grows up to kLimit
 * slots, then gives up its oldest row for each new one.
 */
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

History::Row& History::Ring::add() {
    // A reused slot, here or at the limit below, still holds its old row, so the caller has to
    // overwrite it.
    if (size_ < slots_.size()) return slots_[(head_ + size_++) % slots_.size()];
    if (slots_.size() < kLimit) {
        ++size_;
        return slots_.emplace_back();
    }
    Row& oldest = slots_[head_];
    // With four full slots and the head at 1, slot 1 is handed out and the head moves to 2, which
    // makes slot 1 the newest.
    head_ = (head_ + 1) % slots_.size();
    return oldest;
}

History::Ring& History::Ring::operator=(const Ring& other) {
    // Without this, clearing the slots would destroy the rows about to be copied.
    if (this == &other) return *this;
    // the rows kept, oldest first; slots that hold no row are not copied
    slots_.clear();
    for (std::size_t i = 0; i < other.size_; ++i) slots_.push_back(other[i]);
    head_ = 0;
    size_ = other.size_;
    return *this;
}

std::string screen_text(const Machine& m) {
    std::string s;
    // Unlike page_text(), the line ends at the bottom are taken off afterwards, so empty last rows
    // vanish.
    for (int r = 1; r <= kRows; ++r) s += m.row_text(r) + "\n";
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}
