// Draws the programs' icons on the plot screen, with the same plot operations the calculators use,
// and writes the top-left 48x48 pixels as a PNG and as an SVG of the same pixels (the scalable icon).
//   make_icon circuits|lines OUT.png OUT.svg
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "shell/plot.hpp"
#include "shell/render.hpp"
#include "shell/scripted.hpp"

namespace {

constexpr int kSize = 48;

// circuits: a frame and the sum of three harmonics, as on its first calculator's plot.
void draw_circuits(Plot& plot) {
    plot.colors(1, 1);
    plot.line(3, 2, 3, 45, 3);
    plot.line(3, 24, 45, 24, 3);
    for (int x = 3; x <= 45; x += 6) plot.line(x, 23, x, 25, 3);
    const double pi = 3.14159265358979;
    for (int x = 4; x <= 45; ++x) {
        const double t = 2 * pi * (x - 4) / 41.0;
        const double u = std::sin(t) + std::sin(3 * t) / 3 + std::sin(5 * t) / 5;
        plot.point(x, std::round(24 - 20 * u), 1);
        plot.point(x, std::round(24 - 12 * std::sin(t)), 2);
    }
}

// lines: the cross-section of a coaxial cable, as its calculator draws it.
void draw_lines(Plot& plot) {
    plot.colors(1, 1);
    plot.circle(23, 23, 22, 3);
    plot.circle(23, 23, 20, 2);
    plot.circle(23, 23, 7, 1);
    plot.circle(23, 23, 5, 3);
    plot.line(1, 23, 45, 23, 3);
}

bool write_svg(const Image& img, const std::string& path) {
    std::ofstream out(path);
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                  "shape-rendering=\"crispEdges\">\n",
                  kSize, kSize, kSize, kSize);
    out << buf;
    // one rectangle for every run of equal pixels in a row
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width;) {
            const std::uint32_t c = img.at(x, y);
            int n = 1;
            while (x + n < img.width && img.at(x + n, y) == c) ++n;
            std::snprintf(buf, sizeof buf, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06X\"/>\n", x,
                          y, n, static_cast<unsigned>(c));
            out << buf;
            x += n;
        }
    out << "</svg>\n";
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view which = argc == 4 ? argv[1] : "";
    if (which != "circuits" && which != "lines") {
        std::fputs("usage: make_icon circuits|lines OUT.png OUT.svg\n", stderr);
        return 2;
    }
    Script script;
    Console con(script);
    Plot plot(con);
    plot.enter();
    if (which == "circuits")
        draw_circuits(plot);
    else
        draw_lines(plot);

    // The picture of the plot screen has every pixel doubled: take every second one.
    const Image full = render(con.machine());
    Image icon;
    icon.width = icon.height = kSize;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const std::uint32_t c = full.at(2 * x, 2 * y);
            icon.rgb.push_back(static_cast<std::uint8_t>(c >> 16));
            icon.rgb.push_back(static_cast<std::uint8_t>(c >> 8));
            icon.rgb.push_back(static_cast<std::uint8_t>(c));
        }
    if (!write_png(icon, argv[2]) || !write_svg(icon, argv[3])) {
        std::fprintf(stderr, "make_icon: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
