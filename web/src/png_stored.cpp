#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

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
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// The filtered rows as a zlib stream of stored blocks.
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

}  // namespace

int png_image_write_to_memory(png_image* image, void* memory, png_alloc_size_t* size, int, const void* buffer,
                              int row_stride, const void* colormap) {
    const std::size_t w = image->width, h = image->height;
    const bool indexed = image->format == PNG_FORMAT_RGB_COLORMAP;
    if ((image->format != PNG_FORMAT_RGB && !indexed) || size == nullptr) return 0;
    if (indexed && (colormap == nullptr || image->colormap_entries == 0 || image->colormap_entries > 256)) return 0;
    const std::uint32_t entries = image->colormap_entries;
    const int depth = !indexed ? 8 : entries > 16 ? 8 : entries > 4 ? 4 : entries > 2 ? 2 : 1;
    const auto* src = static_cast<const std::uint8_t*>(buffer);
    const std::size_t stride = row_stride > 0 ? static_cast<std::size_t>(row_stride) : w * (indexed ? 1 : 3);
    const std::size_t row_bytes = indexed ? (w * static_cast<std::size_t>(depth) + 7) / 8 : 3 * w;
    std::vector<std::uint8_t> raw;
    raw.reserve(h * (1 + row_bytes));
    for (std::size_t y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        const std::uint8_t* row = src + y * stride;
        if (!indexed) {
            raw.insert(raw.end(), row, row + 3 * w);
            continue;
        }
        const std::size_t start = raw.size();
        raw.resize(start + row_bytes, 0);
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t i = row[x] < entries ? row[x] : 0;
            const std::size_t bit = x * static_cast<std::size_t>(depth);
            raw[start + bit / 8] |= static_cast<std::uint8_t>(i << (8 - depth - static_cast<int>(bit % 8)));
        }
    }
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, image->width);
    put32(ihdr, image->height);
    // the depth, RGB or palette, deflate, no filter, not interlaced
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(indexed ? 3 : 2), 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    if (indexed) {
        const auto* map = static_cast<const std::uint8_t*>(colormap);
        chunk(out, "PLTE", std::vector<std::uint8_t>(map, map + 3 * entries));
    }
    chunk(out, "IDAT", zlib_stored(raw));
    chunk(out, "IEND", {});
    if (memory == nullptr) {
        *size = out.size();
        return 1;
    }
    if (*size < out.size()) return 0;
    std::copy(out.begin(), out.end(), static_cast<std::uint8_t*>(memory));
    *size = out.size();
    return 1;
}
