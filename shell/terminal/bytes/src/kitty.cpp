#include "shell/term_image.hpp"

#include "shell/png.hpp"

namespace term {

std::string png_bytes(const Indexed& p, int transparent) {
    return encode_png(p.width, p.height, p.palette, p.px, transparent);
}

std::string kitty_image(const Indexed& p, int id, std::string_view keys, int transparent) {
    return kitty_png(png_bytes(p, transparent), id, keys);
}

std::string kitty_png(std::string_view png, int id, std::string_view keys, const PictureStore* store) {
    if (store != nullptr && *store) {
        const std::string path = (*store)(png);
        // t=t: the terminal reads the file and deletes it; S: the bytes to read
        if (!path.empty())
            return "\x1b_Ga=T,f=100,t=t,q=2,C=1,i=" + std::to_string(id) + "," + std::string(keys) +
                   "S=" + std::to_string(png.size()) + ";" + base64(path) + "\x1b\\";
    }
    const std::string data = base64(png);
    constexpr std::size_t kChunk = 4096;
    std::string out;
    for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
        const bool more = at + kChunk < data.size();
        out += "\x1b_G";
        // the keys go with the first chunk; q=2: no answers, C=1: the cursor stays
        if (at == 0) {
            out += "a=T,f=100,q=2,C=1,i=" + std::to_string(id) + ",";
            out += keys;
        }
        out += more ? "m=1;" : "m=0;";
        out.append(data, at, kChunk);
        out += "\x1b\\";
        if (data.empty()) break;
    }
    return out;
}

std::string kitty_delete(int id) { return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + ";\x1b\\"; }

}  // namespace term
