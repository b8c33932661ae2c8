/*
 * Asks the terminal what it can show and picks the plot mode from its answers. Detection::start
 * gives the query bytes and sets a deadline; from then on input goes through Detection::feed,
 * where ReplyReader separates answers from typed keys and records them in its TerminalReport.
 * After a feed or tick, settle checks whether the answers are complete or the time is up and lets
 * resolve_graphics choose. An escape sequence cut off between two reads stays in held_ until more
 * input or a flush.
 */
#include "shell/term_detect.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "shell/term_image.hpp"

namespace term {

std::string detection_queries(bool kitty, std::string_view file_query) {
    std::string q;
    // a 1x1 RGB image, only queried: a terminal with the protocol answers OK
    if (kitty) q += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
    // the same pixel in a temporary file: over ssh the terminal finds no such file
    if (!file_query.empty()) q += "\x1b_Gi=32,s=1,v=1,a=q,t=t,f=24;" + base64(file_query) + "\x1b\\";
    q += "\x1b[16t";  // the cell size in pixels
    q += "\x1b[14t";  // the text area in pixels
    q += "\x1b[c";    // primary device attributes: every terminal answers, and in order
    return q;
}

namespace {

constexpr std::size_t kLongestAnswer = 256;

// The image number in a graphics answer's keys ("i=31,p=2"), -1 where there is none.
int image_id(std::string_view keys) {
    for (std::size_t at = 0; at < keys.size();) {
        const std::size_t comma = std::min(keys.find(',', at), keys.size());
        const std::string_view key = keys.substr(at, comma - at);
        // At most 9 characters leave up to 7 digits after "i=", so atoi cannot overflow.
        if (key.size() > 2 && key.size() <= 9 && key.substr(0, 2) == "i=" &&
            std::all_of(key.begin() + 2, key.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::atoi(std::string(key.substr(2)).c_str());
        at = comma + 1;
    }
    return -1;
}

}  // namespace

// `s` starts at an ESC. r_ changes only when a whole answer is recognised, so an unfinished
// sequence can be parsed again from its start. With 0, `used` stays 1: just the ESC goes out as a
// key and the bytes after it are scanned as plain input.
int ReplyReader::answer(std::string_view s, std::size_t& used) {
    used = 1;
    if (s.size() < 2) return 2;
    if (s[1] == '[') {
        std::size_t j = 2;
        const bool priv = j < s.size() && s[j] == '?';
        if (priv) ++j;
        std::vector<int> params{0};
        for (; j < s.size(); ++j) {
            const char c = s[j];
            if (c >= '0' && c <= '9') {
                // Capped at 2^20, so that a long run of digits cannot overflow the int.
                params.back() = std::min(params.back() * 10 + (c - '0'), 1 << 20);
            } else if (c == ';') {
                params.push_back(0);
            } else {
                break;
            }
        }
        // No final byte yet: wait for more, but only up to kLongestAnswer; past that the bytes are
        // given back as keys.
        if (j >= s.size()) return j < kLongestAnswer ? 2 : 0;
        // ESC [ ? 62 ; 4 c sets sixel and done. The sizes come height first: ESC [ 6 ; 16 ; 8 t
        // means cells 8 wide and 16 high.
        const char final = s[j];
        if (priv && final == 'c') {
            for (int p : params) r_.sixel = r_.sixel || p == 4;
            r_.done = true;
        } else if (!priv && final == 't' && params.size() == 3 && (params[0] == 6 || params[0] == 4)) {
            (params[0] == 6 ? r_.cell_h : r_.win_h) = params[1];
            (params[0] == 6 ? r_.cell_w : r_.win_w) = params[2];
        } else {
            return 0;  // a key such as ESC [ 1 ; 5 A
        }
        used = j + 1;
        return 1;
    }
    if (s[1] == '_') {
        const std::size_t end = s.find("\x1b\\", 2);
        if (end == std::string_view::npos) return s.size() < kLongestAnswer ? 2 : 0;
        const std::string_view body = s.substr(2, end - 2);
        // Any complete ESC _ string is consumed, but only an OK counts: "Gi=32;OK" sets
        // kitty_file, "Gi=31;OK" sets kitty.
        if (!body.empty() && body[0] == 'G' && body.find(";OK") != std::string_view::npos) {
            const std::string_view keys = body.substr(1, body.find(';') - 1);
            (image_id(keys) == kKittyFileQueryId ? r_.kitty_file : r_.kitty) = true;
        }
        used = end + 2;
        return 1;
    }
    return 0;
}

std::string ReplyReader::feed(std::string_view bytes) {
    held_ += bytes;
    std::string out;
    std::size_t i = 0;
    while (i < held_.size()) {
        if (held_[i] != '\x1b') {
            out += held_[i++];
            continue;
        }
        std::size_t used = 1;
        const int a = answer(std::string_view(held_).substr(i), used);
        // Everything from this ESC on stays in held_, later keys included, which keeps the input
        // in order.
        if (a == 2) break;
        if (a == 0) out.append(held_, i, used);
        i += used;
    }
    held_.erase(0, i);
    return out;
}

std::string ReplyReader::flush() {
    std::string s;
    s.swap(held_);
    return s;
}


bool xterm_like(std::string_view term) {
    static constexpr std::string_view kFamilies[] = {
        "xterm", "kitty",   "alacritty", "foot",  "wezterm", "ghostty", "tmux",  "screen",
        "rxvt",  "konsole", "gnome",     "vte",   "mintty",  "iterm",   "iterm2", "contour", "st",
    };
    const std::string_view family = term.substr(0, term.find('-'));
    for (std::string_view f : kFamilies)
        if (family == f) return true;
    return false;
}

TermGraphics resolve_graphics(TermGraphics wanted, const TerminalReport& r, std::string_view term) {
    if (wanted != TermGraphics::Auto) return wanted;
    if (r.kitty) return TermGraphics::Kitty;
    if (r.sixel) return TermGraphics::Sixel;
    // the console's font has no braille
    if (is_linux_console(term)) return TermGraphics::Blocks;
    return TermGraphics::Braille;
}

// graphics_ is worked out from wanted_ and term_, so both must stay declared before it in the
// class.
Detection::Detection(TermGraphics wanted, std::string term)
    : wanted_(wanted), term_(std::move(term)), graphics_(resolve_graphics(wanted_, {}, term_)) {}

std::string Detection::start(Clock::time_point now, bool kitty_query, const std::function<std::string()>& query_file) {
    const bool images = wanted_ == TermGraphics::Auto || wanted_ == TermGraphics::Sixel ||
                        wanted_ == TermGraphics::Kitty;
    if (!images || is_linux_console(term_)) return "";
    due_ = true;
    end_ = now + kWait;
    // with kitty images wanted, whether they can go through files is still worth asking
    const bool kitty = wanted_ == TermGraphics::Auto && kitty_query;
    // Auto may send both graphics queries, Kitty only the file one, Sixel neither; without
    // kitty_query there are none.
    const bool files = (kitty || wanted_ == TermGraphics::Kitty) && kitty_query;
    return detection_queries(kitty, files && query_file ? query_file() : std::string());
}

std::string Detection::feed(std::string_view bytes, Clock::time_point now) {
    std::string keys = replies_.feed(bytes);
    settle(now);
    return keys;
}

long long Detection::left_ms(Clock::time_point now) const {
    if (!due_) return 0;
    return std::max<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(end_ - now).count(), 0);
}

void Detection::tick(Clock::time_point now) { settle(now); }

void Detection::stop() {
    due_ = false;
    graphics_ = resolve_graphics(wanted_, replies_.report(), term_);
}

// The answers decide when they are all in; after the time is up, the mode without them until they come.
void Detection::settle(Clock::time_point now) {
    const bool answered = replies_.report().done;
    // The first case ends the wait; the second lets late answers in, once. With queries sent at 0
    // ms and silence, a tick at 1000 settles on what has been reported; attributes read at 1400
    // settle again and set answered_, after which nothing more changes here.
    if ((due_ && (answered || now >= end_)) || (answered && !answered_)) {
        due_ = false;
        answered_ = answered;
        graphics_ = resolve_graphics(wanted_, replies_.report(), term_);
    }
}

}  // namespace term
