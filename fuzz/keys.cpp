// Any byte stream on standard input: the key decoder turns it into keys, whichever way the bytes
// are split into reads, and every key is a character the screen can hold or a known extended key.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "shell/key_decoder.hpp"
#include "shell/screen.hpp"

namespace {

// The code points of s if it is well-formed UTF-8 (no overlong forms, surrogates or values above
// U+10FFFF), else nothing.
std::optional<std::u32string> strict_utf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int n;
        char32_t c, min;
        if (b < 0x80) n = 0, c = b, min = 0;
        else if ((b >> 5) == 6) n = 1, c = b & 0x1F, min = 0x80;
        else if ((b >> 4) == 14) n = 2, c = b & 0x0F, min = 0x800;
        else if ((b >> 3) == 30) n = 3, c = b & 0x07, min = 0x10000;
        else return std::nullopt;
        if (i + static_cast<std::size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) return std::nullopt;
        for (int k = 1; k <= n; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (cb & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out += c;
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

bool valid_char(char32_t c) { return c != 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<Key> all = decode_keys(bytes);

    for (const Key& k : all) {
        if (k.extended()) {
            FUZZ_CHECK(k.scan != 0);  // a zero alone would read as the start of an extended key
            continue;
        }
        FUZZ_CHECK(k.scan == 0);
        FUZZ_CHECK(valid_char(k.ch));
        const std::string u = utf8(k.ch);
        FUZZ_CHECK(strict_utf8(u) == std::u32string(1, k.ch));
    }

    // The same bytes arriving in reads of any size: a pipe or terminal read may end anywhere.
    KeyDecoder d;
    std::vector<Key> pieces;
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size;) {
        h = (h ^ data[i]) * 16777619u;
        const std::size_t n = std::min<std::size_t>(1 + h % 7, size - i);
        d.feed(bytes.substr(i, n));
        i += n;
        while (auto k = d.next(false)) pieces.push_back(*k);
    }
    while (auto k = d.next(true)) pieces.push_back(*k);
    FUZZ_CHECK(d.empty());
    FUZZ_CHECK(pieces == all);

    // Text without control characters is its characters, one key each, as the console reads texts.
    if (bytes.find_first_of(std::string_view("\x1b\r\n\b\x7f\0", 6)) == std::string_view::npos) {
        if (const auto text = strict_utf8(bytes)) {
            bool plain = true;
            for (char32_t c : *text) plain = plain && c >= 0x20;
            if (plain) {
                FUZZ_CHECK(from_utf8(bytes) == *text);
                FUZZ_CHECK(all.size() == text->size());
                for (std::size_t i = 0; i < all.size() && i < text->size(); ++i)
                    FUZZ_CHECK(all[i] == Key::chr((*text)[i]));
            }
        }
    }
    return 0;
}
