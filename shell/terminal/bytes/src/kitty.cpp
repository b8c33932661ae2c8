#include "shell/term_image.hpp"

#include <png.h>

namespace term {

std::string png_bytes(const Indexed& p, int transparent) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    const bool alpha = transparent >= 0;
    const std::size_t channels = alpha ? 4 : 3;
    image.format = alpha ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(p.palette.size());
    std::vector<png_byte> colormap(channels * p.palette.size());
    for (std::size_t i = 0; i < p.palette.size(); ++i) {
        colormap[channels * i] = static_cast<png_byte>(p.palette[i] >> 16);
        colormap[channels * i + 1] = static_cast<png_byte>(p.palette[i] >> 8);
        colormap[channels * i + 2] = static_cast<png_byte>(p.palette[i]);
        if (alpha) colormap[channels * i + 3] = static_cast<int>(i) == transparent ? 0 : 255;
    }
    png_alloc_size_t size = 0;
    std::string out;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, p.px.data(), 0, colormap.data()) && size > 0) {
        out.resize(size);
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, p.px.data(), 0, colormap.data())) size = 0;
        out.resize(size);
    }
    png_image_free(&image);
    return out;
}

std::string kitty_image(const Indexed& p, int id, std::string_view keys, int transparent) {
    const std::string data = base64(png_bytes(p, transparent));
    constexpr std::size_t kChunk = 4096;
    std::string out;
    for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
        const bool more = at + kChunk < data.size();
        out += "\x1b_G";
        // the keys go with the first chunk; q=2: no answers, C=1: the cursor stays
        if (at == 0) {
            out += "a=T,f=100,q=2,C=1,i=" + std::to_string(id) + ",";
            out += keys;
        }
        out += more ? "m=1;" : "m=0;";
        out.append(data, at, kChunk);
        out += "\x1b\\";
        if (data.empty()) break;
    }
    return out;
}

std::string kitty_delete(int id) { return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + ";\x1b\\"; }

}  // namespace term
