#include "shell/png.hpp"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// The simplified interface: one call for the size, one for the bytes.
std::string write_to_memory(png_image& image, const void* px, const void* colormap) {
    png_alloc_size_t size = 0;
    std::string out;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, px, 0, colormap) && size > 0) {
        out.resize(size);
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, px, 0, colormap)) size = 0;
        out.resize(size);
    }
    png_image_free(&image);
    return out;
}

}  // namespace

std::string encode_png(int width, int height, const std::vector<std::uint32_t>& palette,
                       const std::vector<std::uint8_t>& px, int transparent) {
    if (palette.empty() || palette.size() > 256 ||
        px.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return "";
    const bool alpha = transparent >= 0;
    const std::size_t channels = alpha ? 4 : 3;
    std::vector<png_byte> colormap(channels * palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colormap[channels * i] = static_cast<png_byte>(palette[i] >> 16);
        colormap[channels * i + 1] = static_cast<png_byte>(palette[i] >> 8);
        colormap[channels * i + 2] = static_cast<png_byte>(palette[i]);
        if (alpha) colormap[channels * i + 3] = static_cast<int>(i) == transparent ? 0 : 255;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    // the bit depth follows the number of entries: 1, 2, 4 or 8
    image.format = alpha ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    return write_to_memory(image, px.data(), colormap.data());
}

std::string encode_png(const Image& img) {
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
    std::uint32_t last = 0;
    std::uint8_t last_index = 0;
    bool few = true;
    for (std::size_t i = 0; i < px.size() && few; ++i) {
        const std::uint32_t rgb = (std::uint32_t{img.rgb[3 * i]} << 16) | (std::uint32_t{img.rgb[3 * i + 1]} << 8) |
                                  img.rgb[3 * i + 2];
        if (palette.empty() || rgb != last) {
            const auto at = std::find(palette.begin(), palette.end(), rgb);
            if (at == palette.end() && palette.size() == 256) {
                few = false;
                break;
            }
            last_index = static_cast<std::uint8_t>(at - palette.begin());
            if (at == palette.end()) palette.push_back(rgb);
            last = rgb;
        }
        px[i] = last_index;
    }
    if (few) return encode_png(img.width, img.height, palette, px);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(img.width);
    image.height = static_cast<png_uint_32>(img.height);
    image.format = PNG_FORMAT_RGB;
    return write_to_memory(image, img.rgb.data(), nullptr);
}

bool write_png_file(const std::string& png, const std::string& path) {
    if (png.empty()) {
        errno = EINVAL;
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    const int err = errno;
    if (std::fclose(f) != 0) return false;
    if (!written) {
        errno = err != 0 ? err : EIO;
        return false;
    }
    return true;
}

bool write_png(const PlotScreen& p, const std::string& path, int scale) {
    scale = std::clamp(scale, 1, 16);
    const int w = kPlotW * scale, h = kPlotH * scale;
    // Four palette entries: each plot pixel becomes a scale x scale square.
    std::vector<std::uint32_t> palette(4);
    for (int c = 0; c < 4; ++c) palette[static_cast<std::size_t>(c)] = kTextRgb[static_cast<std::size_t>(plot_colour(p, c))];
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                p.at(x / scale, y / scale) & 3;
    return write_png_file(encode_png(w, h, palette, px), path);
}

bool write_png(const Image& image, const std::string& path) { return write_png_file(encode_png(image), path); }
