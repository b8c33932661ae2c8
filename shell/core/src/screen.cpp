#include "shell/screen.hpp"

std::string utf8(char32_t c) {
    std::string s;
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u >> 18));
        s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

std::u32string from_utf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + static_cast<std::size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) {
            if (n != 0) {  // a stray or cut-off byte: skipped
                ++i;
                continue;
            }
        }
        char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            ++i;
            continue;
        }
        out += c;
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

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
    if (size_ < slots_.size()) return slots_[(head_ + size_++) % slots_.size()];
    if (slots_.size() < kLimit) {
        ++size_;
        return slots_.emplace_back();
    }
    Row& oldest = slots_[head_];
    head_ = (head_ + 1) % slots_.size();
    return oldest;
}

History::Ring& History::Ring::operator=(const Ring& other) {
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
    for (int r = 1; r <= kRows; ++r) s += m.row_text(r) + "\n";
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}
