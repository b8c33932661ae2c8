/*
 * Writes a picture, or just the pixels that differ from an earlier one, as a sixel escape. After
 * the palette come bands of six pixel rows, and within a band each colour used makes its own pass
 * over the same rows.
 */
#include "shell/term_image.hpp"

#include <algorithm>
#include <cstdio>

namespace term {

namespace {

// A repeat such as "!4~" takes three characters, so it saves nothing below four.
void put_run(std::string& out, char c, int n) {
    if (n >= 4) {
        out += '!';
        out += std::to_string(n);
        out += c;
    } else {
        out.append(static_cast<std::size_t>(n), c);
    }
}

}  // namespace

std::string sixel_image(const Indexed& p, int y0, int y1) { return sixel_changes(p, y0, y1, nullptr); }

// `before` must cover the rows and columns painted here; with nullptr every pixel from y0 to y1 is
// painted.
std::string sixel_changes(const Indexed& p, int y0, int y1, const Indexed* before) {
    y0 = std::clamp(y0, 0, p.height);
    y1 = std::clamp(y1, y0, p.height);
    // The 1 as second parameter keeps unpainted pixels as they are, which the skipped ones rely
    // on.
    std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(p.width) + ";" + std::to_string(y1);
    char buf[48];
    for (std::size_t i = 0; i < p.palette.size(); ++i) {
        const std::uint32_t c = p.palette[i];
        // Sixel colours are percentages, rounded here: 2 gives 1, 255 gives 100.
        auto pct = [](std::uint32_t v) { return static_cast<unsigned>((v * 100 + 127) / 255); };
        std::snprintf(buf, sizeof buf, "#%zu;2;%u;%u;%u", i, pct(c >> 16), pct(c >> 8 & 255), pct(c & 255));
        out += buf;
    }
    const std::size_t colours = p.palette.size();
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(p.width) * colours);
    std::vector<bool> used(colours);
    // Bands start at row 0 whatever y0 is, and each skipped one still needs its '-' to move down.
    // With y0 = 8, band 0 is skipped and band 6 starts at k = 2.
    for (int band = 0; band < y1; band += 6) {
        if (band > 0) out += '-';
        if (band + 6 <= y0) continue;  // above the rows painted: left as it is
        std::fill(bits.begin(), bits.end(), std::uint8_t{0});
        std::fill(used.begin(), used.end(), false);
        for (int k = std::max(0, y0 - band); k < 6 && band + k < y1; ++k) {
            for (int x = 0; x < p.width; ++x) {
                const std::uint8_t c = p.at(x, band + k);
                // Compares colours, not indexes, as the two palettes may be ordered differently.
                if (before != nullptr && before->palette[before->at(x, band + k)] == p.palette[c]) continue;
                bits[c * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)] |=
                    static_cast<std::uint8_t>(1 << k);
                used[c] = true;
            }
        }
        bool first = true;
        for (std::size_t c = 0; c < colours; ++c) {
            if (!used[c]) continue;
            // '$' goes back to the left edge of the same band for the next colour.
            if (!first) out += '$';
            first = false;
            out += '#';
            out += std::to_string(c);
            const std::uint8_t* b = &bits[c * static_cast<std::size_t>(p.width)];
            int end = p.width;
            while (end > 0 && b[end - 1] == 0) --end;  // nothing to paint at the end of the row
            for (int x = 0; x < end;) {
                int n = 1;
                while (x + n < end && b[x + n] == b[x]) ++n;
                // Bit 0 is the top row: rows 0 and 2 set make 5, sent as 63 + 5, 'D'.
                put_run(out, static_cast<char>(63 + b[x]), n);
                x += n;
            }
        }
    }
    out += "\x1b\\";
    return out;
}

}  // namespace term
