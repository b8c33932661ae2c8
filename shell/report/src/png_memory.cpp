/*
 * Encodes a plot screen as a PNG in memory with libpng's simplified API, as one index byte per
 * pixel into a four-entry colour map.
 */
#include <png.h>

#include "shell/report.hpp"

std::vector<std::uint8_t> plot_png(const PlotScreen& p) {
    png_byte colormap[4 * 3];
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t rgb = kTextRgb[static_cast<std::size_t>(plot_colour(p, c))];
        colormap[3 * c + 0] = static_cast<png_byte>(rgb >> 16);
        colormap[3 * c + 1] = static_cast<png_byte>(rgb >> 8);
        colormap[3 * c + 2] = static_cast<png_byte>(rgb);
    }
    std::vector<png_byte> pixels(p.px.size());
    // The mask keeps each index inside the four colour map entries.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = p.px[i] & 3;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPlotW;
    image.height = kPlotH;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 4;
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> out;
    // The first call only finds the size the buffer needs, the second fills it; if either fails,
    // the result is an empty vector.
    if (png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, colormap)) {
        out.resize(size);
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, colormap)) out.clear();
        else out.resize(size);
    }
    png_image_free(&image);
    return out;
}
