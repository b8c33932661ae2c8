/*
 * Writes an image as an uncompressed PNG behind two of libpng's simplified write calls. Both calls
 * have encoded() build the complete file in memory, then send it to a file or a caller's buffer;
 * an empty result means failure. Inside, pixels become RGB rows, the rows a zlib stream, and the
 * stream one IDAT chunk.
 */
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The inversions on entry and exit cancel between calls, so passing an earlier result as crc
// continues the checksum over further bytes; 0 starts a new one.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// The filtered rows as a zlib stream of stored blocks.
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::size_t pos = 0;
    // The body runs at least once, so empty input still gets the final block a deflate stream must
    // end with. A block's length has 16 bits: 70000 bytes become a block of 65535 with flag 0,
    // then one of 4465 with flag 1.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        // The length's complement follows it, low byte first in both: 4465 is 0x1171, stored as 71
        // 11 8E EE.
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the raw rows alone, without the block headers. Unlike the block lengths it is
    // stored high byte first.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

}  // namespace

namespace {

// The whole file; empty if the image is not one this writer takes.
std::vector<std::uint8_t> encoded(const png_image* image, const void* buffer, int row_stride, const void* colormap) {
    const std::size_t w = image->width, h = image->height;
    const bool indexed = image->format == PNG_FORMAT_RGB_COLORMAP;
    if ((image->format != PNG_FORMAT_RGB && !indexed) || (indexed && colormap == nullptr)) return {};
    const auto* src = static_cast<const std::uint8_t*>(buffer);
    const auto* map = static_cast<const std::uint8_t*>(colormap);
    // With a stride of 0 the rows are taken as packed, w bytes each when indexed and 3 * w for
    // RGB.
    const std::size_t stride = row_stride > 0 ? static_cast<std::size_t>(row_stride) : w * (indexed ? 1 : 3);
    std::vector<std::uint8_t> raw;
    raw.reserve(h * (1 + 3 * w));
    for (std::size_t y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        const std::uint8_t* row = src + y * stride;
        if (!indexed) {
            raw.insert(raw.end(), row, row + 3 * w);
            continue;
        }
        for (std::size_t x = 0; x < w; ++x) {
            // An index past the palette takes entry 0, so a stray pixel does not read beyond the
            // colormap's entries.
            const std::size_t i = row[x] < image->colormap_entries ? row[x] : 0;
            raw.insert(raw.end(), map + 3 * i, map + 3 * i + 3);
        }
    }
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, image->width);
    put32(ihdr, image->height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, not interlaced
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", zlib_stored(raw));
    chunk(out, "IEND", {});
    return out;
}

}  // namespace

int png_image_write_to_file(png_image* image, const char* path, int, const void* buffer, int row_stride,
                            const void* colormap) {
    const std::vector<std::uint8_t> out = encoded(image, buffer, row_stride, colormap);
    if (out.empty()) return 0;
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return 0;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose runs even after a short write, and its result counts because buffered bytes may fail
    // only when flushed there.
    return (std::fclose(f) == 0 && written) ? 1 : 0;
}

// A null memory asks for the size alone and succeeds. A buffer that is too small is left untouched
// and the call returns 0, but memory_bytes still receives the size needed.
int png_image_write_to_memory(png_image* image, void* memory, png_alloc_size_t* memory_bytes, int,
                              const void* buffer, int row_stride, const void* colormap) {
    const std::vector<std::uint8_t> out = encoded(image, buffer, row_stride, colormap);
    if (out.empty() || memory_bytes == nullptr) return 0;
    const bool fits = memory != nullptr && *memory_bytes >= out.size();
    if (fits) std::copy(out.begin(), out.end(), static_cast<std::uint8_t*>(memory));
    *memory_bytes = out.size();
    return memory == nullptr || fits ? 1 : 0;
}
