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
    if (m_.dirty && !quiet_) dev_.page_done(m_);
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
    // a run again up to the step gone back to writes what was heard before: nobody hears it twice
    if (quiet_) return;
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

namespace {

// What typing `answer` puts into the line: the characters a prompt takes, at most 255 of them.
std::u32string typed_line(std::string_view answer) {
    std::u32string line;
    for (char32_t c : from_utf8(answer)) {
        if (c < 32 || c == 127) continue;
        if (line.size() >= 255) break;
        line += acts_on_reader(c) ? U' ' : c;
    }
    return line;
}

std::string to_utf8(const std::u32string& u) {
    std::string s;
    for (char32_t c : u) s += utf8(c);
    return s;
}

}  // namespace

// `prefill`: the answer given here before, already in the line; Down keeps it like Enter.
std::string Console::edit_line(const Entry& e, const Entry* prefill) {
    std::u32string line;
    if (prefill) {
        line = typed_line(prefill->answer);
        for (char32_t c : line) put_char(c);
    }
    for (;;) {
        const Key k = read_key();
        if (k == keys::Enter) break;
        if (k == keys::Down && prefill) break;
        if (k == keys::Up && run_) {
            Entry now = e;
            now.answer = to_utf8(line);
            go_back(now, prefill != nullptr || !line.empty());
            continue;
        }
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
    return to_utf8(line);
}

// An answer replayed: on the screen as if typed.
std::string Console::echo_answer(std::string_view answer) {
    const std::u32string line = typed_line(answer);
    for (char32_t c : line) put_char(c);
    newline();
    return to_utf8(line);
}

std::vector<Real> Console::ask_numbers(std::string_view prompt, int count) {
    const std::vector<double> v = parse_answer(ask_entry(prompt, Entry::Kind::Numbers), count);
    return std::vector<Real>(v.begin(), v.end());
}

std::string Console::ask_text(std::string_view prompt) { return ask_entry(prompt, Entry::Kind::Text); }

// The prompt of an entry is what its row holds before the answer, without the "? ".
std::string Console::prompt_on_row() const {
    std::string prompt;
    const std::u32string u = from_utf8(m_.row_text(m_.row, false));
    const auto end = std::min<std::size_t>(u.size(), static_cast<std::size_t>(m_.wrap_pending ? m_.width() : m_.col - 1));
    std::u32string before = u.substr(0, end);
    if (before.size() >= 2 && before.substr(before.size() - 2) == U"? ") before.resize(before.size() - 2);
    const auto first = before.find_first_not_of(U' ');
    const auto last = before.find_last_not_of(U' ');
    for (std::size_t i = first == std::u32string::npos ? before.size() : first; first != std::u32string::npos && i <= last; ++i)
        prompt += utf8(before[i]);
    return prompt;
}

std::string Console::ask_entry(std::string_view prompt, Entry::Kind kind) {
    std::string text(prompt);
    text += "? ";
    text_item(text);
    Entry e{kind, {}, {}};
    if (!listeners_.empty() || run_) e.prompt = prompt_on_row();
    const Turn t = turn(kind, e.prompt);
    e.answer = t.planned && t.quiet ? echo_answer(t.planned->answer) : edit_line(e, t.planned);
    took(e);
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

Key Console::wait_key() {
    const Turn t = turn(Entry::Kind::Key, "");
    const Key k = t.planned && t.quiet ? key_from_text(t.planned->answer) : dev_.wait_key(m_);
    if (run_ || !listeners_.empty()) took(Entry{Entry::Kind::Key, {}, key_text(k)});
    return k;
}

Key Console::read_key() {
    for (;;) {
        const Key k = dev_.wait_key(m_);
        if (k != keys::F(1)) return k;
        show_help();
    }
}

void Console::pause(Real seconds) {
    if (quiet_) return;
    dev_.pause(m_, seconds.value() > 0 ? seconds.value() : 0.0);
}

void Console::show() {
    if (!quiet_) dev_.show(m_);
}

// ---------------------------------------------------------------------------------------------------
// Runs, going back, opened sessions

namespace {

// Entries of any kind answer one another (a session file does not say which kind a prompt was).
bool same_step(const Entry& planned, Entry::Kind kind, const std::string& prompt) {
    const bool answer = kind != Entry::Kind::Select && kind != Entry::Kind::Key;
    if (planned.is_answer() != answer) return false;
    if (!answer) return planned.kind == kind;  // a list or a key wait: the same place of the dialogue
    return planned.prompt == prompt;
}

}  // namespace

void Console::begin_run(std::vector<Entry> plan, std::size_t quiet, std::size_t on_record) {
    run_ = true;
    steps_.clear();
    plan_ = std::move(plan);
    quiet_until_ = std::min(quiet, plan_.size());
    on_record_ = on_record;
    plan_fits_ = true;
    // a run again: nothing shows until its target step, not even the page it starts on
    if (!plan_.empty()) quiet_ = true;
}

void Console::end_run() {
    if (quiet_ && opened_run_ && steps_.size() < quiet_until_) {
        misfit_at(steps_.size());
        quiet_ = false;
    }
    run_ = false;
    opened_run_ = false;
    steps_.clear();
    plan_.clear();
}

void Console::take_back(std::size_t target) {
    if (on_record_ > target) {
        const int n = static_cast<int>(on_record_ - target);
        tell([&](DialogueListener& l) { l.taken_back(n); });
    }
    on_record_ = std::min(on_record_, target);
}

Console::Turn Console::turn(Entry::Kind kind, const std::string& prompt) {
    if (!run_) return {};
    const std::size_t k = steps_.size();
    if (quiet_ && k >= quiet_until_) {
        // the replay is done; an opened run that asks for more than it holds does not fit when
        // another one was to follow
        if (opened_run_ && k >= plan_.size() && !opened_.empty()) misfit_at(k);
        quiet_ = false;
    }
    if (!plan_fits_ || k >= plan_.size()) return {};
    const Entry& p = plan_[k];
    if (same_step(p, kind, prompt)) return {&p, quiet_};
    // the dialogue takes another way: from here on the steps are new
    plan_fits_ = false;
    if (!quiet_) return {};
    quiet_ = false;
    misfit_at(k);
    // a saved answer that no longer fits its prompt is offered there to keep or change
    if (p.is_answer() && kind != Entry::Kind::Select && kind != Entry::Kind::Key) return {&p, false};
    return {};
}

void Console::step_does_not_fit() {
    if (!run_) return;
    plan_fits_ = false;
    if (!quiet_) return;
    quiet_ = false;
    misfit_at(steps_.size());
}

void Console::took(const Entry& e) {
    if (run_) {
        steps_.push_back(e);
        if (steps_.size() <= on_record_) return;
        on_record_ = steps_.size();
    }
    tell([&](DialogueListener& l) { l.entry(e); });
}

void Console::go_back(const Entry& current, bool keep_current) {
    const std::size_t k = steps_.size();
    std::size_t target = k;
    for (std::size_t i = k; i-- > 0;)
        if (steps_[i].is_answer()) {
            target = i;
            break;
        }
    if (target == k) return;  // the calculator's first entry
    GoBack g;
    g.plan = steps_;
    if (keep_current) {
        g.plan.push_back(current);
        if (plan_fits_)
            for (std::size_t i = k + 1; i < plan_.size(); ++i) g.plan.push_back(plan_[i]);
    }
    g.target = target;
    throw g;
}

void Console::open(std::deque<OpenedRun> runs, std::function<void(std::size_t, std::size_t)> misfit) {
    opened_ = std::move(runs);
    opened_count_ = 0;
    misfit_ = std::move(misfit);
    quiet_ = !opened_.empty();
}

std::optional<OpenedRun> Console::next_opened() {
    if (opened_.empty()) {
        quiet_ = false;
        return std::nullopt;
    }
    OpenedRun r = std::move(opened_.front());
    opened_.pop_front();
    ++opened_count_;
    opened_run_ = true;
    return r;
}

void Console::misfit_at(std::size_t step) {
    on_record_ = std::min(on_record_, step);
    opened_.clear();
    if (opened_run_ && misfit_) misfit_(opened_count_ - 1, step);
}

// ---------------------------------------------------------------------------------------------------
// The key help

void Console::show_help() {
    static constexpr std::string_view kHelp[] = {
        "Клавиши:",
        " Вверх      к предыдущему ответу",
        " Вниз       оставить ответ и дальше",
        " Shift+PgUp, Shift+PgDn",
        "            прокрутка назад/вперед",
        " F1         эта подсказка",
    };
    const Machine saved = m_;
    std::vector<std::u32string> lines;
    for (std::string_view l : kHelp) lines.push_back(from_utf8(l));
    // where a calculator offers its drawing
    if (on_f2_) lines.push_back(U" F2         круговая диаграмма");
    for (const std::string& l : help_lines) lines.push_back(from_utf8(l));
    const int w = m_.width();
    std::size_t inner = 0;
    for (const auto& l : lines) inner = std::max(inner, l.size());
    inner = std::min<std::size_t>(inner, static_cast<std::size_t>(w - 4));
    const int box_w = static_cast<int>(inner) + 4;
    const int box_h = std::min(static_cast<int>(lines.size()) + 2, kRows);
    const int top = (kRows - box_h) / 2 + 1, left = (w - box_w) / 2 + 1;
    m_.fg = 0;
    m_.bg = 7;
    for (int r = 0; r < box_h; ++r) {
        // built by appending: g++ 12 -O3 warns of a false overlap in U"┌" + std::u32string(...)
        std::u32string row;
        const bool edge = r == 0 || r == box_h - 1;
        row += edge ? (r == 0 ? U'┌' : U'└') : U'│';
        if (edge) {
            row.append(static_cast<std::size_t>(box_w - 2), U'─');
        } else {
            std::u32string t = lines[static_cast<std::size_t>(r - 1)].substr(0, inner);
            t.resize(inner, U' ');
            row.append(U" ").append(t).append(U" ");
        }
        row += edge ? (r == 0 ? U'┐' : U'┘') : U'│';
        for (int c = 0; c < box_w; ++c) {
            m_.cell(top + r, left + c) = Cell{row[static_cast<std::size_t>(c)], 0, 7};
            if (m_.mode == Mode::Plot) plot_draw_cell(m_, top + r, left + c);
        }
    }
    m_.row = top + box_h - 1;
    m_.col = left + box_w - 1;
    m_.wrap_pending = false;
    try {
        dev_.wait_key(m_);
    } catch (...) {
        m_ = saved;
        throw;
    }
    m_ = saved;
}

std::string key_text(Key k) {
    struct Named {
        Key key;
        std::string_view name;
    };
    static constexpr Named names[] = {
        {keys::Enter, "Enter"}, {keys::Esc, "Esc"},   {keys::Backspace, "Backspace"}, {keys::Tab, "Tab"},
        {keys::Up, "Up"},       {keys::Down, "Down"}, {keys::Left, "Left"},           {keys::Right, "Right"},
        {keys::Home, "Home"},   {keys::End, "End"},   {keys::PgUp, "PgUp"},           {keys::PgDn, "PgDn"},
        {keys::Insert, "Insert"}, {keys::Delete, "Delete"}, {Key::chr(U' '), "Space"},
    };
    for (const Named& n : names)
        if (n.key == k) return std::string(n.name);
    // built by appending: g++ 12 -O3 warns of a false overlap in "F" + std::to_string(f)
    const auto named = [](std::string s, unsigned n) { return s.append(std::to_string(n)); };
    for (int f = 1; f <= 12; ++f)
        if (keys::F(f) == k) return named("F", static_cast<unsigned>(f));
    if (k.extended()) return named("Key", k.scan);
    if (k.ch < 32 || k.ch == 127) return named("Ctrl", static_cast<unsigned>(k.ch));
    return utf8(k.ch);
}

Key key_from_text(std::string_view name) {
    for (int f = 1; f <= 12; ++f)
        if (name.size() > 1 && name[0] == 'F' && name.substr(1) == std::to_string(f)) return keys::F(f);
    const std::u32string u = from_utf8(name);
    if (u.size() == 1) return Key::chr(u[0]);
    auto number = [&](std::string_view prefix) {
        int n = 0;
        for (char c : name.substr(prefix.size())) {
            if (c < '0' || c > '9' || n > 255) return -1;
            n = n * 10 + (c - '0');
        }
        return name.size() > prefix.size() && n <= 255 ? n : -1;
    };
    if (name.starts_with("Key") && number("Key") > 0) return Key::ext(static_cast<std::uint8_t>(number("Key")));
    if (name.starts_with("Ctrl") && number("Ctrl") >= 0) return Key::chr(static_cast<char32_t>(number("Ctrl")));
    for (int s = 0; s < 256; ++s) {
        const Key k = Key::ext(static_cast<std::uint8_t>(s));
        if (key_text(k) == name) return k;
    }
    for (Key k : {keys::Enter, keys::Esc, keys::Backspace, keys::Tab, Key::chr(U' ')})
        if (key_text(k) == name) return k;
    return keys::Enter;  // a key wait takes any key
}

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
