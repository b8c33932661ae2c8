// The part of the simplified PNG-writing interface that the pictures use, for builds without the PNG
// library: whole images written uncompressed (stored deflate blocks), as 8-bit RGB.
#pragma once

#include <cstddef>
#include <cstdint>

using png_uint_32 = std::uint32_t;
using png_byte = std::uint8_t;
using png_alloc_size_t = std::size_t;

#define PNG_IMAGE_VERSION 1
#define PNG_FORMAT_RGB 1
#define PNG_FORMAT_RGB_COLORMAP 2

struct png_image {
    png_uint_32 version = 0;
    png_uint_32 width = 0, height = 0;
    png_uint_32 format = 0;
    png_uint_32 colormap_entries = 0;
};

// RGB: 3 bytes a pixel; RGB_COLORMAP: one index a pixel into `colormap` (3 bytes an entry). A row
// stride of 0 means rows follow each other. Returns non-zero on success.
int png_image_write_to_file(png_image* image, const char* path, int convert_to_8bit, const void* buffer,
                            int row_stride, const void* colormap);
// The same into `memory` (*memory_bytes long); with no memory, only the size it needs.
int png_image_write_to_memory(png_image* image, void* memory, png_alloc_size_t* memory_bytes, int convert_to_8bit,
                              const void* buffer, int row_stride, const void* colormap);
#define png_image_write_get_memory_size(image, size, convert_to_8bit, buffer, row_stride, colormap) \
    png_image_write_to_memory(&(image), nullptr, &(size), (convert_to_8bit), (buffer), (row_stride), (colormap))
inline void png_image_free(png_image*) {}
