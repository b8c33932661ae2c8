// The circle diagram of a loaded line (the Smith chart) on the plot screen: what F2 shows at the
// prompts after the results of the line calculators.
//
//   ChartKey chart(con);              // F2 is ignored again when the calculator returns
//   ...results...
//   chart.offer([=](SmithChart& c) {
//       const Gamma g = gamma_of(zn);
//       c.circle(modulus(g), vswr_note(g));   c.turn(g, L / lambda);   c.point(g, "zн");
//       c.legend("zн=", zn);
//   }, "Входное сопротивление линии Z1");
//
// The chart is drawn with the plot screen's own circle rule (vertical radius 5/6 of the horizontal),
// so it is round wherever the coaxial cable's cross-section is.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/console.hpp"
#include "shell/plot.hpp"

namespace lines {

// A reflection coefficient: a point of the chart.
struct Gamma {
    double re = 0, im = 0;
};

// An impedance or admittance normalised to the line; `infinite` for the open circuit (read as an
// admittance: the short circuit).
struct Normalised {
    double r = 0, x = 0;
    bool infinite = false;
};

// (z − 1)/(z + 1), scaled so that no large value overflows; an infinite z gives 1. A value that is
// not finite counts as infinite.
Gamma gamma_of(Normalised z);
// a/b without overflow in between; b must not be 0.
Gamma quotient(Gamma a, Gamma b);
// (1 + Г)/(1 − Г); Г = 1 gives the infinite value.
Normalised normalised_of(Gamma g);
double modulus(Gamma g);
// Г turned by `wavelengths` towards the generator (clockwise on the chart).
Gamma turned(Gamma g, double wavelengths);
// (1 + |Г|)/(1 − |Г|); 0 stands for the infinite ratio of |Г| = 1.
double vswr(Gamma g);

// "КСВ=" and the ratio, "|Г|=1" where it is infinite, nothing for |Г| > 1.
std::string vswr_note(Gamma g);
// The same for the legend, where the infinite ratio is written out.
std::string vswr_text(Gamma g);

// Where the chart puts Г on the plot screen, in pixels before rounding: centre and horizontal radius.
inline constexpr double kChartX = 92, kChartY = 104, kChartR = 78;
struct ChartPixel {
    double x, y;
};
ChartPixel chart_pixel(Gamma g);

// The chart's number text: free format of the value to four significant digits, without its blanks
// (the full values are on the text screen).
std::string chart_number(double v);

class SmithChart {
public:
    enum class Reads { Impedance, Admittance };
    // Enters the plot screen and draws the grid, the wavelength scale and the title.
    SmithChart(Console& con, std::string_view title, Reads reads = Reads::Impedance);

    // A point with its name beside it; Г outside the unit circle is put on the rim.
    void point(Gamma g, std::string_view name);
    // The circle of constant |Г| with `note` written beside it.
    void circle(double radius, std::string_view note);
    // The arc from g turned by `wavelengths` towards the generator (negative: towards the load).
    void turn(Gamma g, double wavelengths);
    // Along the circle r = 1 (g = 1) from g to the centre: what the stub's susceptance does.
    void to_centre(Gamma g);
    // A straight stroke between two points (a change of the normalising impedance).
    void stroke(Gamma a, Gamma b);

    // The legend on the right, one entry after another: a text, or a label with a value.
    void legend(std::string_view text);
    void legend(std::string_view label, double v);
    void legend(std::string_view label, Normalised z);

private:
    void text_row(std::string_view text);

    Console& con_;
    Plot plot_;
    int row_ = 3;
};

// F2 at the prompts of one calculation: the chart until a key, then the text screen exactly as it was.
class ChartKey {
public:
    explicit ChartKey(Console& con) : con_(con) {}
    ~ChartKey() { withdraw(); }
    ChartKey(const ChartKey&) = delete;
    ChartKey& operator=(const ChartKey&) = delete;

    void offer(std::function<void(SmithChart&)> draw, std::string title,
               SmithChart::Reads reads = SmithChart::Reads::Impedance);
    void withdraw() { con_.offer({}); }

private:
    Console& con_;
};

}  // namespace lines
