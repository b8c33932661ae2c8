// Fingerprints of pictures: an FNV-1a hash over the plot screen's pixels or an image's bytes, so that a
// test can pin down a drawing that was checked by eye once.
#pragma once

#include <cstdint>

#include "shell/render.hpp"
#include "shell/screen.hpp"

namespace plot_hash {

template <class Bytes>
std::uint64_t fnv1a(const Bytes& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

inline std::uint64_t fnv1a(const PlotScreen& p) { return fnv1a(p.px); }
inline std::uint64_t fnv1a(const Image& img) { return fnv1a(img.rgb); }

}  // namespace plot_hash
