/*
 * Encodes pictures as PNG in memory and writes the bytes to files. Palette pictures go straight to
 * the encoder; an RGB picture is first tried as a palette and falls back to RGB at its 257th
 * colour. Two builds of the encoder exist, chosen by whether png.h offers libpng's full interface.
 * Failure travels as an empty string, which the file writer turns into false with errno set, so
 * callers can chain the two without a check between.
 */
#include "shell/png.hpp"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>

namespace {

#ifdef PNG_LIBPNG_VER
// The library's full interface, which lets the compression be chosen: for the screens' pictures (few
// colours, large even areas) no row filters and zlib's level 9 come within 1 % of what optipng -o2
// finds in its trials, at about 5 ms a picture (bench/png_bench.cpp).

// The rows to write: one palette index a pixel (packed to the palette's bits by the library), or
// RGB.
struct Rows {
    // px is borrowed: the caller's pixels must outlive the call that compresses them. stride
    // counts bytes from one row to the next.
    png_uint_32 width = 0, height = 0;
    int depth = 8;
    int colour = PNG_COLOR_TYPE_PALETTE;
    const png_byte* px = nullptr;
    std::size_t stride = 0;
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;  // tRNS: alphas of the first entries
};

// libpng hands over the output piece by piece; the I/O pointer is the string given to
// png_set_write_fn.
void append(png_structp png, png_bytep data, std::size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
void no_flush(png_structp) {}
void quiet(png_structp, png_const_charp) {}

// The PNG of the rows at zlib's best compression: palette pictures without row filters (their
// indices repeat as they are, which deflate finds best), RGB pictures with the library's choice of
// filter for each row. False (out undefined) where the library gave up.
bool compress_rows(const Rows& r, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quiet);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error in any later call jumps back here with a nonzero result, and the structs are
    // freed on this path. The jump runs no destructors, so objects that own memory must not be
    // created between here and the end of the function. png and info must not be changed after
    // this point either, or their values would be undefined after the jump.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, append, no_flush);
    png_set_IHDR(png, info, r.width, r.height, r.depth, r.colour, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (r.colour == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, r.palette.data(), static_cast<int>(r.palette.size()));
        if (!r.alpha.empty()) png_set_tRNS(png, info, r.alpha.data(), static_cast<int>(r.alpha.size()), nullptr);
    }
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, r.colour == PNG_COLOR_TYPE_PALETTE ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
    png_write_info(png, info);
    // The rows hold one index a byte even at lower depths; libpng packs them, at depth 2 four
    // pixels to a byte.
    if (r.depth < 8) png_set_packing(png);
    for (png_uint_32 y = 0; y < r.height; ++y) png_write_row(png, r.px + r.stride * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string compressed_png(const Rows& r) {
    std::string png;
    if (!compress_rows(r, png)) return "";
    return png;
}

// PNG palettes have depths 1, 2, 4 and 8 only, so 16 entries take 4 bits and 17 already take 8.
int palette_depth(std::size_t entries) { return entries <= 2 ? 1 : entries <= 4 ? 2 : entries <= 16 ? 4 : 8; }

#else
// The simplified interface (the browser's stand-in has only this): one call for the size, one for
// the bytes.
std::string write_to_memory(png_image& image, const void* px, const void* colormap) {
    // The first call has no buffer and only reports the size needed. If the second one fails, size
    // becomes 0 and the result is empty.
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
#endif

}  // namespace

std::string encode_png(int width, int height, const std::vector<std::uint32_t>& palette,
                       const std::vector<std::uint8_t>& px, int transparent) {
    // The encoder reads width x height bytes through a bare pointer, so a px of any other size
    // must be refused here.
    if (palette.empty() || palette.size() > 256 || width <= 0 || height <= 0 ||
        px.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return "";
#ifdef PNG_LIBPNG_VER
    Rows r;
    r.width = static_cast<png_uint_32>(width);
    r.height = static_cast<png_uint_32>(height);
    r.depth = palette_depth(palette.size());
    r.px = px.data();
    r.stride = static_cast<std::size_t>(width);
    for (std::uint32_t rgb : palette)
        r.palette.push_back(png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                                      static_cast<png_byte>(rgb)});
    if (transparent >= 0 && static_cast<std::size_t>(transparent) < palette.size()) {
        // The list runs only as far as the transparent entry, since PNG takes entries past its end
        // as opaque: for entry 2 it is 255, 255, 0.
        r.alpha.assign(static_cast<std::size_t>(transparent) + 1, 255);
        r.alpha.back() = 0;
    }
    return compressed_png(r);
#else
    const bool alpha = transparent >= 0;
    // The colormap's layout must match the format chosen below: four bytes an entry with alpha,
    // three without.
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
#endif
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
        // Runs of one colour skip the palette search. The test for an empty palette is needed
        // because last starts as 0, which is also black: a black first pixel would otherwise get
        // index 0 without an entry.
        if (palette.empty() || rgb != last) {
            const auto at = std::find(palette.begin(), palette.end(), rgb);
            if (at == palette.end() && palette.size() == 256) {
                few = false;
                break;
            }
            // Worked out before push_back, which may move the palette and leave `at` dangling. For
            // a new colour `at` is the end, so the index is the old size, just where the entry
            // then lands.
            last_index = static_cast<std::uint8_t>(at - palette.begin());
            if (at == palette.end()) palette.push_back(rgb);
            last = rgb;
        }
        px[i] = last_index;
    }
    // The indices go on to the palette encoder. After too many colours they are only partly filled
    // and are left aside for the RGB bytes.
    if (few) return encode_png(img.width, img.height, palette, px);
#ifdef PNG_LIBPNG_VER
    if (img.width <= 0 || img.height <= 0) return "";
    Rows r;
    r.width = static_cast<png_uint_32>(img.width);
    r.height = static_cast<png_uint_32>(img.height);
    r.colour = PNG_COLOR_TYPE_RGB;
    r.px = img.rgb.data();
    r.stride = 3 * static_cast<std::size_t>(img.width);
    return compressed_png(r);
#else
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(img.width);
    image.height = static_cast<png_uint_32>(img.height);
    image.format = PNG_FORMAT_RGB;
    return write_to_memory(image, img.rgb.data(), nullptr);
#endif
}

bool write_png_file(const std::string& png, const std::string& path) {
    if (png.empty()) {
        // No system call has failed for an empty picture, so errno is set by hand to keep the
        // promise to callers.
        errno = EINVAL;
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Saved now because fclose may change errno.
    const int err = errno;
    // Buffered bytes may reach the file only at the close, so a failure here counts as a failed
    // write.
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
    // The plot's four colours are looked up once; pixels then carry only the numbers 0 to 3, which
    // gives a PNG of 2 bits a pixel.
    for (int c = 0; c < 4; ++c) palette[static_cast<std::size_t>(c)] = kTextRgb[static_cast<std::size_t>(plot_colour(p, c))];
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Dividing by the scale repeats pixels: at scale 3, columns 0 to 2 all read plot column 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                p.at(x / scale, y / scale) & 3;
    return write_png_file(encode_png(w, h, palette, px), path);
}

bool write_png(const Image& image, const std::string& path) { return write_png_file(encode_png(image), path); }
