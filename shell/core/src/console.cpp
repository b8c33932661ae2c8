#include "shell/console.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "shell/plot_pixels.hpp"

namespace {

// A colour, row or column argument: rounded to the nearest whole number, as the runtime does.
double whole_arg(Real x) { return std::nearbyint(x.value()); }

// A typed character that would act on whoever reads the screen or a transcript instead of being
// read: C1 controls (U+009B starts a terminal command) and the bidi overrides and isolates, which
// reorder the text around them. Such a character goes into the answer and onto the screen as a blank.
bool acts_on_reader(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

bool is_plus_j(std::string_view s) {
    const std::string t = trimmed(s);
    return t == "+J*" || t == "+j*";
}

// A number written inside an unclosed parenthesis is an index: "X(", k, ")=".
bool in_parenthesis(std::string_view label) {
    return std::count(label.begin(), label.end(), '(') > std::count(label.begin(), label.end(), ')');
}

}  // namespace

void Console::page_done() {
    if (m_.dirty) dev_.page_done(m_);
    m_.dirty = false;
    // a new page: nothing written before stands before the next number
    label_.clear();
    since_number_.clear();
    unit_next_ = false;
}

void Console::cls() {
    page_done();
    m_.cells.fill(Cell{U' ', static_cast<std::uint8_t>(m_.fg), static_cast<std::uint8_t>(m_.bg)});
    if (m_.mode == Mode::Plot) plot_clear(m_);
    m_.history.clear();
    m_.row = 1;
    m_.col = 1;
    m_.wrap_pending = false;
}

void Console::color(std::optional<Real> fg, std::optional<Real> bg) {
    if (fg) {
        const double f = whole_arg(*fg);
        if (!(f >= 0 && f <= 31)) fault(5);
        m_.fg = static_cast<int>(f);
    }
    if (bg) {
        const double b = whole_arg(*bg);
        if (!(b >= 0 && b <= 15)) fault(5);
        m_.bg = static_cast<int>(b);
    }
}

void Console::locate(Real row, Real col) {
    const double r = whole_arg(row), c = whole_arg(col);
    if (!(r >= 1 && r <= kRows) || !(c >= 1 && c <= m_.width())) fault(5);
    m_.row = static_cast<int>(r);
    m_.col = static_cast<int>(c);
    m_.wrap_pending = false;
    // a label is what stands before a number on its row: a move starts another one
    label_.clear();
    unit_next_ = false;
}

void Console::scroll() {
    // the top row into its slot of the history, the rest up by one row: whole blocks of cells
    History::Row& top = m_.history.add();
    top.width = m_.width();
    const auto screen = m_.cells.begin();
    std::copy_n(screen, kCols, top.cells.begin());
    if (m_.mode == Mode::Plot) top.band.assign(m_.plot.px.begin(), m_.plot.px.begin() + 8 * kPlotW);
    else top.band.clear();
    std::copy(screen + kCols, m_.cells.end(), screen);
    std::fill(m_.cells.end() - kCols, m_.cells.end(),
              Cell{U' ', static_cast<std::uint8_t>(m_.fg), static_cast<std::uint8_t>(m_.bg)});
    if (m_.mode == Mode::Plot) plot_scroll(m_);
}

void Console::newline() {
    label_.clear();
    unit_next_ = false;
    m_.wrap_pending = false;
    m_.col = 1;
    if (m_.row == kRows) scroll();
    else ++m_.row;
}

void Console::put_char(char32_t ch) {
    if (ch == U'\t') {  // to the next tab stop: columns 9, 17, 25, ...
        do put_char(U' ');
        while (!m_.wrap_pending && (m_.col - 1) % 8 != 0);
        return;
    }
    if (m_.wrap_pending) newline();
    Cell& cell = m_.cell(m_.row, m_.col);
    cell = Cell{ch, static_cast<std::uint8_t>(m_.fg), static_cast<std::uint8_t>(m_.bg)};
    if (m_.mode == Mode::Plot) plot_draw_cell(m_, m_.row, m_.col);
    m_.dirty = true;
    if (m_.col == m_.width()) m_.wrap_pending = true;
    else ++m_.col;
}

void Console::text_item(std::string_view s) {
    put_item(s);
    if (!listeners_.empty()) heard_text(s);
}

void Console::heard_text(std::string_view s) {
    since_number_ += s;
    if (unit_next_ && result_ && s.find('=') == std::string_view::npos && !is_plus_j(s)) {
        const std::string unit = trimmed(s);
        if (unit.empty()) return;
        if (!result_->unit.empty()) result_->unit += ' ';
        result_->unit += unit;
        unit_next_ = false;
        return;
    }
    unit_next_ = false;
    label_ += s;
}

void Console::flush_result() {
    if (!result_) return;
    const Result r = std::move(*result_);
    result_.reset();
    for (DialogueListener* l : listeners_) l->result(r);
}

void Console::number_item(std::string_view before, std::string_view field, std::string_view after, double x) {
    std::string text(before);
    text += field;
    text += after;
    // the scale marks of a plot are part of its picture, not results
    if (listeners_.empty() || field.empty() || m_.mode == Mode::Plot) return text_item(text);
    std::string label = label_;
    label += before;
    if (in_parenthesis(label)) return text_item(text);
    const bool im = result_ && !result_->im && before.empty() && is_plus_j(since_number_);
    put_item(text);
    if (im) {
        result_->im = x;
        result_->im_text = trimmed(field);
    } else {
        flush_result();
        result_ = Result{trimmed(label), trimmed(field), x, std::nullopt, {}, {}};
    }
    label_.clear();
    since_number_.clear();
    unit_next_ = true;
    if (!after.empty()) heard_text(after);
}

void Console::put_item(std::string_view s) {
    const std::u32string u = from_utf8(s);
    const int len = static_cast<int>(u.size());
    const int at = m_.wrap_pending ? m_.width() + 1 : m_.col;
    if (len <= m_.width() && at + len - 1 > m_.width()) newline();
    for (char32_t c : u) put_char(c);
}

void Console::next_zone() {
    const int w = m_.width();
    const int at = m_.wrap_pending ? w + 1 : m_.col;
    const int next = ((at - 1) / 14 + 1) * 14 + 1;
    if (next + 14 >= w) {
        newline();
        return;
    }
    while (m_.col < next) put_char(U' ');
    label_ += ' ';
}

void Console::tab_to(Real n) {
    const int w = m_.width();
    const double v = whole_arg(n);
    int target = 1;
    if (v >= 1 && v <= 256) target = (static_cast<int>(v) - 1) % w + 1;
    const int at = m_.wrap_pending ? w + 1 : m_.col;
    if (at >= target) newline();
    while (m_.col < target) put_char(U' ');
    label_ += ' ';
}

// Takes back the last echoed character: the cursor steps back onto it and it becomes a blank.
void Console::erase_back() {
    if (m_.wrap_pending) m_.wrap_pending = false;
    else if (m_.col > 1) --m_.col;
    else if (m_.row > 1) {
        --m_.row;
        m_.col = m_.width();
    }
    m_.cell(m_.row, m_.col) = Cell{U' ', static_cast<std::uint8_t>(m_.fg), static_cast<std::uint8_t>(m_.bg)};
    if (m_.mode == Mode::Plot) plot_draw_cell(m_, m_.row, m_.col);
}

std::string Console::edit_line() {
    std::u32string line;
    for (;;) {
        const Key k = wait_key();
        if (k == keys::Enter) break;
        if (k == keys::F(2)) {
            // A copy, so that the offer may withdraw itself while it runs.
            if (const auto on_f2 = on_f2_) on_f2();
            continue;
        }
        if (k == keys::Esc) {
            while (!line.empty()) {
                line.pop_back();
                erase_back();
            }
            continue;
        }
        if (k == keys::Backspace || k == keys::Left) {
            if (line.empty()) continue;
            line.pop_back();
            erase_back();
            continue;
        }
        if (k.extended() || k.ch < 32 || k.ch == 127) continue;
        if (line.size() >= 255) continue;
        const char32_t c = acts_on_reader(k.ch) ? U' ' : k.ch;
        line += c;
        put_char(c);
    }
    newline();
    std::string s;
    for (char32_t c : line) s += utf8(c);
    return s;
}

std::vector<Real> Console::ask_numbers(std::string_view prompt, int count) {
    const std::vector<double> v = parse_answer(ask_entry(prompt, Entry::Kind::Numbers), count);
    return std::vector<Real>(v.begin(), v.end());
}

std::string Console::ask_text(std::string_view prompt) { return ask_entry(prompt, Entry::Kind::Text); }

// The prompt of an entry is what its row holds before the answer, without the "? ".
std::string Console::ask_entry(std::string_view prompt, Entry::Kind kind) {
    std::string text(prompt);
    text += "? ";
    text_item(text);
    Entry e{kind, {}, {}};
    if (!listeners_.empty()) {
        std::string row = m_.row_text(m_.row, false);
        const std::u32string u = from_utf8(row);
        const auto end = std::min<std::size_t>(u.size(), static_cast<std::size_t>(m_.wrap_pending ? m_.width() : m_.col - 1));
        std::u32string before = u.substr(0, end);
        if (before.size() >= 2 && before.substr(before.size() - 2) == U"? ") before.resize(before.size() - 2);
        const auto first = before.find_first_not_of(U' ');
        const auto last = before.find_last_not_of(U' ');
        for (std::size_t i = first == std::u32string::npos ? before.size() : first; first != std::u32string::npos && i <= last; ++i)
            e.prompt += utf8(before[i]);
    }
    e.answer = edit_line();
    tell([&](DialogueListener& l) { l.entry(e); });
    return e.answer;
}

Real Console::ask(std::string_view prompt) { return Real(parse_single_answer(ask_entry(prompt, Entry::Kind::Number))); }

bool Console::yes(std::string_view prompt, Yes rule) {
    const Real a = Real(parse_single_answer(ask_entry(prompt, Entry::Kind::YesNo)));
    switch (rule) {
        case Yes::AtLeastOne: return a >= 1;
        case Yes::ExactlyOne: return a == 1;
        case Yes::NonZero: return a != 0;
    }
    return false;
}

Key Console::wait_key() { return dev_.wait_key(m_); }

void Console::pause(Real seconds) { dev_.pause(m_, seconds.value() > 0 ? seconds.value() : 0.0); }

void Console::show() { dev_.show(m_); }

void Console::exec(const std::string& path) {
    page_done();
    errno = 0;
    dev_.exec(m_, path);
    exec_error = errno != 0 ? errno : ENOENT;
    exec_path = path;
    fault(53);
}

void Console::error_stop(int code) {
    flush_result();
    newline();
    // the stop line is the program's, not a result of the calculator
    put_item("Error");
    put_item(free_format(code));
    put_item(" at pgm-ctr:");
    put_item(free_format(module));
    m_.dirty = true;
    dev_.error_stop(m_);
}
