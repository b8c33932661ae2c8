// The plot screen: 320x200 pixels in four colours, a 40x25 text grid drawn with an 8x8 font, and the
// pieces every plotting calculator shares (the standard frame, curve points, the two ways out).
//
//   Plot plot(con);
//   plot.scale_loop("Введите Ymax=", {25, 2}, 15, 0, [&](Real ymax) {
//       con.locate(1, 1);
//       con.print("          Графики гармоник и u(wt)");
//       plot.frame(60, 10, 300, 180, (180 - 10) / 2 + 10);
//       for (...) plot.curve_point(t, y, 0, 6.28, -ymax, ymax, 60, 10, 300, 180, 1);
//   });
//
//   plot.enter(); plot.window(-160, 100, 160, -100); plot.circle(0, 0, 80, 2); ... plot.key_wait_exit();
//
// The plot state lives in the Machine, so any number of Plot objects may be made over one console.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "shell/console.hpp"
#include "shell/plot_pixels.hpp"
#include "shell/real.hpp"
#include "shell/screen.hpp"

// Where a scale prompt is written: a row and column of the text grid; {0, 0} is wherever the cursor
// stands.
struct PromptAt {
    int row = 0, col = 0;
};
inline constexpr PromptAt here{};

class Plot {
public:
    explicit Plot(Console& con) : con_(con) {}

    bool shown() const { return con_.machine().mode == Mode::Plot; }

    // Switches to the plot screen: black, default palette, no window, graphics cursor at the centre,
    // text cursor at 1,1 in 7 on 0. Nothing happens if it is already shown.
    void enter();
    // Back to the cleared text screen, cursor 1,1, colours 7 on 0. Nothing happens on the text screen.
    void exit();
    // Background b (0-15) and palette p (0 or 1). Both are rounded to whole numbers like coordinates
    // and then keep their low bits: 17 is background 1, palette 3 is palette 1, -1 is palette 1.
    void colors(Real b, Real p);
    // Logical coordinates from now on; the corners may come in any order. Equal x or y: Fault 5.
    void window(Real xa, Real ya, Real xb, Real yb);
    // Colours keep their two low bits (5 is 1); an omitted colour is 3. Everything is clipped to the
    // screen; the last point drawn becomes the graphics cursor.
    void line(Real x1, Real y1, Real x2, Real y2, std::optional<Real> colour = std::nullopt);
    void point(Real x, Real y, std::optional<Real> colour = std::nullopt);
    // An ellipse with horizontal radius r pixels (under a window: r in logical x units) and vertical
    // radius 5/6 of that.
    void circle(Real x, Real y, Real r, std::optional<Real> colour = std::nullopt);
    // The part of that ellipse from angle `from` to angle `to` in degrees, counterclockwise as seen on
    // the screen, 0 pointing right; to < from wraps through 360. The same pixels as circle() draws.
    void arc(Real x, Real y, Real r, Real from, Real to, std::optional<Real> colour = std::nullopt);
    // UTF-8 text in the 8x8 font with its top-left corner at (x, y): the glyphs' dots in the colour,
    // the pixels between them left as they are, clipped to the screen. The text grid is not touched.
    void label(Real x, Real y, std::string_view text, std::optional<Real> colour = std::nullopt);
    // Every pixel to the background.
    void clear();

    // The standard frame: axes at left L and row A, 41 short and the long ticks on each axis.
    void frame(Real L, Real T, Real R, Real B, Real A);
    // One curve sample (t, v) of ranges tmin..tmax and vmin..vmax in the frame L, T, R, B: vmin on the
    // bottom edge, vmax on the top edge. Samples off the screen are skipped.
    void curve_point(Real t, Real v, Real tmin, Real tmax, Real vmin, Real vmax, Real L, Real T, Real R,
                     Real B, std::optional<Real> colour = std::nullopt);

    // Asks for a full scale at `at`, clears the screen, and for a positive answer enters the plot
    // screen, sets colors(b, p) and calls draw(scale), then asks again in the same place. An answer of
    // 0 or less leaves the plot and returns.
    void scale_loop(std::string_view prompt, PromptAt at, Real b, Real p,
                    const std::function<void(Real)>& draw);
    // Waits for any key, then leaves the plot.
    void key_wait_exit();

private:
    struct Pixel {
        double x, y;  // whole numbers, possibly far off the screen
    };
    Pixel to_pixel(Real x, Real y) const;
    // The ellipse's outline about centre x, y (pixels) with radii a, b; `keep` chooses its pixels.
    template <class Keep>
    void outline(Real x, Real y, Real r, std::uint8_t c, Keep keep);
    PlotScreen& screen() { return con_.machine().plot; }

    Console& con_;
};
