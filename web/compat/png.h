// The part of the simplified PNG-writing interface that the pictures use, for builds without the PNG
// library: whole images written uncompressed (stored deflate blocks); a colour-mapped image as a
// palette of as many bits as its entries need, as the library does.
#pragma once

#include <cstddef>
#include <cstdint>

using png_uint_32 = std::uint32_t;
using png_byte = std::uint8_t;
using png_alloc_size_t = std::size_t;

#define PNG_IMAGE_VERSION 1
#define PNG_FORMAT_RGB 1
#define PNG_FORMAT_RGB_COLORMAP 2
// a palette with see-through entries: not written here (only the terminal's images use it)
#define PNG_FORMAT_RGBA_COLORMAP 3

struct png_image {
    png_uint_32 version = 0;
    png_uint_32 width = 0, height = 0;
    png_uint_32 format = 0;
    png_uint_32 colormap_entries = 0;
};

// RGB: 3 bytes a pixel; RGB_COLORMAP: one index a pixel into `colormap` (3 bytes an entry), at most
// 256 entries. A row stride of 0 means rows follow each other. With `memory` null, *size becomes the
// size the PNG needs; otherwise the PNG is written there if *size is enough. Returns non-zero on success.
int png_image_write_to_memory(png_image* image, void* memory, png_alloc_size_t* size, int convert_to_8bit,
                              const void* buffer, int row_stride, const void* colormap);
inline void png_image_free(png_image*) {}
