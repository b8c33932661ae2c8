// Reading back the PNG files the programs and the renderer write, to compare them with a picture.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/render.hpp"

namespace png_file {

// The picture a begun read describes, finished as RGB; 0 x 0 if `begun` is false or it fails.
inline Image finish_png(png_image& png, bool begun) {
    Image img;
    img.width = img.height = 0;
    if (!begun) return img;
    png.format = PNG_FORMAT_RGB;
    img.rgb.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, img.rgb.data(), 0, nullptr)) {
        img.width = static_cast<int>(png.width);
        img.height = static_cast<int>(png.height);
    }
    return img;
}

// The picture in `path` as RGB; 0 x 0 if it cannot be read.
inline Image read_png(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    return finish_png(png, png_image_begin_read_from_file(&png, path.c_str()) != 0);
}

// The same for PNG bytes in memory.
inline Image read_png(const std::vector<std::uint8_t>& bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    return finish_png(png, png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) != 0);
}

// A colour as six hex digits, for failure messages.
inline std::string hex(std::uint32_t rgb) {
    char s[16];
    std::snprintf(s, sizeof s, "%06X", rgb);
    return s;
}

}  // namespace png_file
