// Reading back what the terminal front-end sends for a plot: sixel and kitty images decoded to RGB,
// placed on a picture of the terminal's pixels as a terminal would place them.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/render.hpp"

namespace term_images {

inline Image blank(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgb.assign(3 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    return img;
}

inline void put(Image& img, int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x));
    img.rgb[i] = static_cast<std::uint8_t>(rgb >> 16);
    img.rgb[i + 1] = static_cast<std::uint8_t>(rgb >> 8);
    img.rgb[i + 2] = static_cast<std::uint8_t>(rgb);
}

// Paints the sixel data of one DCS string (from after "ESC P" to before "ESC \") onto `img` at
// (x0, y0). Colours are given in percent and come back as round(p * 255 / 100).
// False on anything this decoder does not know.
inline bool paint_sixel(std::string_view s, Image& img, int x0, int y0) {
    std::size_t i = s.find('q');
    if (i == std::string_view::npos) return false;
    ++i;
    std::vector<std::uint32_t> palette(256, 0);
    int colour = 0, x = 0, y = 0;
    auto number = [&](int& v) {
        v = 0;
        bool any = false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            v = v * 10 + (s[i++] - '0');
            any = true;
        }
        return any;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {  // raster attributes: skipped, the pixels say the size
            ++i;
            int v;
            for (int k = 0; k < 4; ++k) {
                number(v);
                if (i < s.size() && s[i] == ';') ++i;
            }
        } else if (c == '#') {
            ++i;
            int n = 0;
            number(n);
            if (i < s.size() && s[i] == ';') {
                int type = 0, a = 0, b = 0, d = 0;
                ++i;
                number(type);
                if (s[i++] != ';') return false;
                number(a);
                if (s[i++] != ';') return false;
                number(b);
                if (s[i++] != ';') return false;
                number(d);
                if (type != 2) return false;
                auto byte = [](int p) { return static_cast<std::uint32_t>((p * 255 + 50) / 100); };
                palette[static_cast<std::size_t>(n & 255)] = byte(a) << 16 | byte(b) << 8 | byte(d);
            }
            colour = n & 255;
        } else if (c == '$') {
            x = 0;
            ++i;
        } else if (c == '-') {
            x = 0;
            y += 6;
            ++i;
        } else if (c == '!' || (c >= '?' && c <= '~')) {
            int n = 1;
            if (c == '!') {
                ++i;
                number(n);
            }
            if (i >= s.size() || s[i] < '?' || s[i] > '~') return false;
            const int bits = s[i++] - '?';
            for (int k = 0; k < n; ++k, ++x)
                for (int b = 0; b < 6; ++b)
                    if (bits >> b & 1) put(img, x0 + x, y0 + y + b, palette[static_cast<std::size_t>(colour)]);
        } else {
            return false;
        }
    }
    return true;
}

inline std::string unbase64(std::string_view s) {
    std::string out;
    std::uint32_t v = 0;
    int bits = 0;
    for (char c : s) {
        int d;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '+') d = 62;
        else if (c == '/') d = 63;
        else continue;
        v = v << 6 | static_cast<std::uint32_t>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(v >> bits & 255);
        }
    }
    return out;
}

// A PNG as RGB; `opaque` (if given) says for each pixel whether it has any alpha.
inline Image decode_png(const std::string& bytes, std::vector<bool>* opaque = nullptr) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image img = blank(0, 0);
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return img;
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        img.width = static_cast<int>(png.width);
        img.height = static_cast<int>(png.height);
        img.rgb.clear();
        if (opaque != nullptr) opaque->clear();
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            img.rgb.insert(img.rgb.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i),
                           rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
            if (opaque != nullptr) opaque->push_back(rgba[i + 3] != 0);
        }
    }
    return img;
}

// The number of key `k` ("X=") in kitty's keys, 0 where it is not there.
inline int kitty_key(std::string_view keys, std::string_view k) {
    for (std::size_t at = keys.find(k); at != std::string_view::npos; at = keys.find(k, at + 1))
        if (at == 0 || keys[at - 1] == ',') return std::atoi(std::string(keys.substr(at + k.size())).c_str());
    return 0;
}

// What a terminal of `cell_w` x `cell_h` pixel cells shows of the images in `out`: sixel strings
// placed at the cursor of the last "ESC [ row ; col H" before them, kitty images (a=T, PNG) at theirs
// (and their X and Y offsets), over what is there where they are transparent, a kitty delete clearing
// the picture. `images` counts the images met, `bad` those not understood.
struct Screen {
    Image picture;
    int images = 0, bad = 0, kitty = 0, sixel = 0;
};

inline Screen replay(std::string_view out, int cell_w, int cell_h, int w, int h) {
    Screen scr;
    scr.picture = blank(w, h);
    int row = 1, col = 1;
    std::string kitty_data;
    int kitty_x = 0, kitty_y = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\x1b' || i + 1 >= out.size()) continue;
        if (out[i + 1] == '[') {
            std::size_t j = i + 2;
            while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
            if (j < out.size() && out[j] == 'H') {
                const std::string p(out.substr(i + 2, j - i - 2));
                row = std::atoi(p.c_str());
                const std::size_t semi = p.find(';');
                col = semi == std::string::npos ? 1 : std::atoi(p.c_str() + semi + 1);
                if (row < 1) row = 1;
                if (col < 1) col = 1;
            }
        } else if (out[i + 1] == 'P' || out[i + 1] == '_') {
            const std::size_t end = out.find("\x1b\\", i + 2);
            if (end == std::string_view::npos) break;
            const std::string_view body = out.substr(i + 2, end - i - 2);
            if (out[i + 1] == 'P') {
                ++scr.images;
                ++scr.sixel;
                if (!paint_sixel(body, scr.picture, (col - 1) * cell_w, (row - 1) * cell_h)) ++scr.bad;
            } else if (!body.empty() && body[0] == 'G') {
                const std::size_t semi = body.find(';');
                const std::string_view keys = body.substr(1, semi == std::string_view::npos ? body.npos : semi - 1);
                const std::string_view data = semi == std::string_view::npos ? "" : body.substr(semi + 1);
                if (keys.find("a=d") != std::string_view::npos) {
                    scr.picture = blank(w, h);
                } else if (keys.find("a=T") != std::string_view::npos || !kitty_data.empty() || keys.find("m=") == 0) {
                    if (keys.find("a=T") != std::string_view::npos) {
                        kitty_data.clear();
                        kitty_x = (col - 1) * cell_w + kitty_key(keys, "X=");
                        kitty_y = (row - 1) * cell_h + kitty_key(keys, "Y=");
                    }
                    kitty_data += data;
                    if (keys.find("m=0") != std::string_view::npos) {
                        ++scr.images;
                        ++scr.kitty;
                        std::vector<bool> opaque;
                        const Image img = decode_png(unbase64(kitty_data), &opaque);
                        if (img.width == 0) ++scr.bad;
                        for (int y = 0; y < img.height; ++y)
                            for (int x = 0; x < img.width; ++x)
                                if (opaque[static_cast<std::size_t>(y * img.width + x)])
                                    put(scr.picture, kitty_x + x, kitty_y + y, img.at(x, y));
                        kitty_data.clear();
                    }
                }
            }
            i = end + 1;
        }
    }
    return scr;
}

// The largest difference of one channel between two pictures of the same size (256: sizes differ).
inline int max_channel_difference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) worst = std::max(worst, std::abs(a.rgb[i] - b.rgb[i]));
    return worst;
}

}  // namespace term_images
