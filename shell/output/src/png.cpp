#include "shell/png.hpp"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <vector>

bool write_png(const PlotScreen& p, const std::string& path, int scale) {
    scale = std::clamp(scale, 1, 16);
    const int w = kPlotW * scale, h = kPlotH * scale;

    // Four colour-map entries, one byte per pixel: each plot pixel becomes a scale x scale square.
    png_byte colormap[4 * 3];
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t rgb = kTextRgb[static_cast<std::size_t>(plot_colour(p, c))];
        colormap[3 * c + 0] = static_cast<png_byte>(rgb >> 16);
        colormap[3 * c + 1] = static_cast<png_byte>(rgb >> 8);
        colormap[3 * c + 2] = static_cast<png_byte>(rgb);
    }
    std::vector<png_byte> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                p.at(x / scale, y / scale) & 3;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 4;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, colormap);
    png_image_free(&image);
    return ok != 0;
}
