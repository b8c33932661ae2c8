/*
 * Cuts buffered terminal bytes into keys, one for each call of next(). The loop looks at the front
 * of the buffer, removes what it has understood and either returns a key or goes on to the next
 * bytes. An unfinished sequence stays in the buffer until more bytes are fed or the caller says
 * that none will come. The CR flag is state outside the buffer, so a CR LF pair split between two
 * reads still gives one Enter.
 */
#include "shell/key_decoder.hpp"

#include <cstdint>

#include "shell/utf8.hpp"

namespace {

// The key of a CSI sequence "ESC [ params final"; nullopt for one we don't know (it is dropped).
std::optional<Key> csi_key(std::string_view params, char final) {
    switch (final) {
        case 'A': return keys::Up;
        case 'B': return keys::Down;
        case 'C': return keys::Right;
        case 'D': return keys::Left;
        case 'H': return keys::Home;
        case 'F': return keys::End;
        case 'P': return keys::F(1);
        case 'Q': return keys::F(2);
        case 'R': return keys::F(3);
        case 'S': return keys::F(4);
        case '~': break;
        default: return std::nullopt;
    }
    // Only the number before the first ';' counts: "5;2" gives 5, PgUp. No digits leave n at 0,
    // which matches no key.
    int n = 0;
    for (char c : params) {
        if (c == ';') break;
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
        // Stops long digit strings before n can overflow.
        if (n > 1000) return std::nullopt;
    }
    switch (n) {
        case 1: case 7: return keys::Home;
        case 4: case 8: return keys::End;
        case 2: return keys::Insert;
        case 3: return keys::Delete;
        case 5: return keys::PgUp;
        case 6: return keys::PgDn;
        case 11: return keys::F(1);
        case 12: return keys::F(2);
        case 13: return keys::F(3);
        case 14: return keys::F(4);
        case 15: return keys::F(5);
        case 17: return keys::F(6);
        case 18: return keys::F(7);
        case 19: return keys::F(8);
        case 20: return keys::F(9);
        case 21: return keys::F(10);
        case 23: return keys::F(11);
        case 24: return keys::F(12);
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<Key> KeyDecoder::next(bool final) {
    while (!buf_.empty()) {
        const auto b = static_cast<unsigned char>(buf_[0]);
        // Taken and cleared for each byte looked at, so only an LF directly after the CR is
        // swallowed. An empty buffer never gets here, which keeps the flag for the next feed.
        const bool after_cr = after_cr_;
        after_cr_ = false;
        if (b == '\n' && after_cr) {
            buf_.erase(0, 1);
            continue;
        }
        if (b == 0) {  // a zero would read as the start of an extended key
            buf_.erase(0, 1);
            continue;
        }
        if (b == 0x1B) {
            if (buf_.size() == 1) {
                if (!final) return std::nullopt;
                buf_.clear();
                return keys::Esc;
            }
            const char intro = buf_[1];
            if (intro != '[' && intro != 'O') {
                // Only the ESC goes; the byte after it is decoded by itself, so ESC followed by
                // 'a' gives Esc and then 'a'.
                buf_.erase(0, 1);
                return keys::Esc;
            }
            // ESC [ params final  or  ESC O final
            std::size_t i = 2;
            while (i < buf_.size()) {
                const auto c = static_cast<unsigned char>(buf_[i]);
                if (c >= 0x40 && c <= 0x7E) break;
                // The limit on i keeps an endless run of parameter bytes from holding up the
                // input. The bytes after the ESC stay and are read as ordinary ones.
                if (c < 0x20 || c > 0x3F || i > 32) {  // not a sequence after all
                    buf_.erase(0, 1);
                    return keys::Esc;
                }
                ++i;
            }
            if (i >= buf_.size()) {
                if (!final) return std::nullopt;
                buf_.clear();  // a cut-off sequence at the end of input
                return keys::Esc;
            }
            const std::string params = buf_.substr(2, i - 2);
            const char fin = buf_[i];
            buf_.erase(0, i + 1);
            if (auto k = csi_key(params, fin)) return k;
            // An unknown sequence is already erased whole, so none of its bytes reach the program
            // as typed characters.
            continue;
        }
        if (b == '\r' || b == '\n') {
            // CR LF is one Enter
            after_cr_ = b == '\r';
            buf_.erase(0, 1);
            return keys::Enter;
        }
        if (b == 0x7F || b == 0x08) {
            buf_.erase(0, 1);
            return keys::Backspace;
        }
        if (b < 0x80) {
            buf_.erase(0, 1);
            return Key::chr(b);
        }
        const Utf8Step step = utf8_step(buf_);
        if (step.kind == Utf8Step::Incomplete) {
            if (!final) return std::nullopt;
            buf_.clear();
            return std::nullopt;
        }
        if (step.kind == Utf8Step::Invalid) {
            // Dropping one byte lets decoding start again at the next, which may begin a good
            // character.
            buf_.erase(0, 1);
            continue;
        }
        buf_.erase(0, step.length);
        return Key::chr(step.ch);
    }
    return std::nullopt;
}

// Decodes with `final` set throughout, so a lone ESC at the end becomes Esc instead of waiting.
std::vector<Key> decode_keys(std::string_view bytes) {
    KeyDecoder d;
    d.feed(bytes);
    std::vector<Key> out;
    while (auto k = d.next(true)) out.push_back(*k);
    return out;
}
