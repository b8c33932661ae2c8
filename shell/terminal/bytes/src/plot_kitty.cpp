/*
 * Wraps a picture for the kitty graphics protocol: the pixels become a PNG, the PNG becomes
 * base64, and the text is sent in chunks, each in its own escape.
 */
#include "shell/png.hpp"
#include "shell/term_graphics.hpp"

namespace term {

std::string png_bytes(const Indexed& p) { return encode_png(p.width, p.height, p.palette, p.px); }

namespace {

std::string base64(const std::string& in) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < in.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, in.size() - i);
        std::uint32_t v = 0;
        // Through unsigned char, or bytes from 0x80 up would be sign-extended and spoil the bits
        // before them.
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(in[i + k]) : 0u);
        // n bytes give n + 1 characters, and `=` fills the group up to four: "M" becomes "TQ==".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[v >> (18 - 6 * k) & 63] : '=';
    }
    return out;
}

}  // namespace

std::string kitty_image(const Indexed& p, int id) {
    const std::string data = base64(png_bytes(p));
    // A multiple of 4, so no base64 group is split. 10000 characters go out as 4096, 4096 and
    // 1808, the last with m=0.
    constexpr std::size_t kChunk = 4096;
    std::string out;
    for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
        const bool more = at + kChunk < data.size();
        out += "\x1b_G";
        // the keys go with the first chunk; q=2: no answers, C=1: the cursor stays
        if (at == 0) out += "a=T,f=100,q=2,C=1,i=" + std::to_string(id) + ",";
        out += more ? "m=1;" : "m=0;";
        out.append(data, at, kChunk);
        out += "\x1b\\";
        if (data.empty()) break;
    }
    return out;
}

std::string kitty_delete(int id) { return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + ";\x1b\\"; }

}  // namespace term
