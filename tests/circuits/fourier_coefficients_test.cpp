// Fourier series coefficients: the count checks, sample entry, the coefficients of known signals, the
// amplitude and phase lines, and the two bar plots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/png.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

constexpr double kPi = 3.141592653589793;

// Seventeen significant digits identify a double uniquely, so writing a sample as text loses
// nothing and the 1e-12 tolerance of CoefficientsOfKnownSignals can hold. The longest result, such
// as -1.2345678901234567e-308, has 24 characters and fits the buffer with its final null.
std::string num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// `left` padded to column 34, so that `right` starts at column 35.
std::string at35(std::string left, const std::string& right) {
    // resize counts bytes, not columns, and it also cuts: `left` must be ASCII and at most 34
    // characters long. A Cyrillic letter takes two bytes in UTF-8, so one in `left` would put
    // `right` a column too early.
    left.resize(34, ' ');
    return left + right;
}

// Answers K, n and the samples y(0)..y(n).
void enter(Session& s, int K, int n, const std::vector<double>& y) {
    // n is not checked against the length of y. With fewer than n + 1 samples the run stops at the
    // next sample prompt with End::InputEnded; FirstScreenAndSamplePrompts relies on that.
    s.script.answer(std::to_string(K)).answer(std::to_string(n));
    for (double v : y) s.script.answer(num(v));
}

// Samples of a*cos(k*wt) + b*sin(k*wt) + c at wt = 2*PI*i/n, i = 0..n.
std::vector<double> signal(int n, int k, double a, double b, double c) {
    std::vector<double> y;
    for (int i = 0; i <= n; ++i) {
        // The product is formed before the division, so i / n is not an integer division. n must
        // not be 0. At i = n the angle is a full turn and the sample repeats y(0) up to rounding.
        const double wt = 2 * kPi * i / n;
        y.push_back(a * std::cos(k * wt) + b * std::sin(k * wt) + c);
    }
    return y;
}

// The number that follows `label` in `text`.
double after(const std::string& text, const std::string& label) {
    // The first match counts, so the label must be unique in the text, or the caller must pass a
    // single row. A missing label fails the test and yields NAN, which EXPECT_NEAR rejects as
    // well.
    const auto at = text.find(label);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << label << " in:\n" << text;
        return NAN;
    }
    // stod skips the blank that stands for a plus sign, as in "= .5", and stops at the first
    // character outside the number, such as the comma in "M( 2 )=0, F=". With no number after the
    // label it throws.
    return std::stod(text.substr(at + label.size()));
}

// The rows of column x that are lit within y0..y1.
std::vector<int> lit_rows(const Session& s, int x, int y0, int y1) {
    // Both ends are included and the rows come in ascending order, so comparing with range() also
    // shows a gap in a bar. A pixel counts as lit when its value is not 0; its colour is not
    // compared.
    std::vector<int> v;
    for (int y = y0; y <= y1; ++y)
        if (s.con.machine().plot.at(x, y)) v.push_back(y);
    return v;
}

std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

// Impulse y(0) = 1 over n = 4: A(0)/2 = .25, A(1) = .5, B(1) = 0, so M(1) = .5 and F(1) = 90.
void impulse(Session& s) { enter(s, 1, 4, {1, 0, 0, 0, 0}); }

}  // namespace

TEST(FourierCoefficients, FirstScreenAndSamplePrompts) {
    Session s;
    // Only y(0) is given, so the run stops at the prompt for y(1), where wt = 2*PI/5 = 1.2566
    // appears as 1.26.
    enter(s, 2, 5, {0.5});
    s.run(circuits::fourier_coefficients);
    EXPECT_EQ(s.row(1), "┌─────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(4), "│  u(wt)=A(0)/2+SUM [A(K)*COS(K*wt)+B(K)*SIN(K*wt)]   │");
    EXPECT_EQ(s.row(7), "└─────────────────────────────────────────────────────┘");
    EXPECT_EQ(s.cell(2, 1).fg, 15);
    EXPECT_EQ(s.cell(2, 1).bg, 4);
    EXPECT_EQ(s.row(8), "");
    EXPECT_EQ(s.row(9), "Введите количество требуемых коэффициентов (K<=16) K=? 2");
    EXPECT_EQ(s.cell(9, 1).fg, 7);
    EXPECT_EQ(s.cell(9, 1).bg, 0);
    EXPECT_EQ(s.row(10), "Введите номер последнего отсчета (0, ... , 60) n=? 5");
    EXPECT_EQ(s.row(11), at35(" wt= 0.00", " u( 0 )=? 0.5"));
    EXPECT_EQ(s.row(12), at35(" wt= 1.26", " u( 1 )=?"));
}

TEST(FourierCoefficients, CountChecks) {
    struct Case {
        const char* what;
        std::vector<std::string_view> answers;
        End end;
        std::string last_row;  // the row of the prompt waiting for an answer
        int headers;           // first screens shown
    };
    const std::string k_prompt = "Введите количество требуемых коэффициентов (K<=16) K=?";
    const std::string n_prompt = "Введите номер последнего отсчета (0, ... , 60) n=?";
    // The fraction is dropped before a limit is compared: 16.5 passes as 16 and .7 ends the run
    // like 0. K below 1 returns. K above 16 or n outside 1..60 goes back to the first screen,
    // hence the header count of 2.
    const Case cases[] = {
        {"K = 0 returns", {"0"}, End::Returned, "", 1},
        {"K = -3 returns", {"-3"}, End::Returned, "", 1},
        {"K = .7 acts as 0", {".7"}, End::Returned, "", 1},
        {"K = 17 restarts", {"17"}, End::InputEnded, k_prompt, 2},
        {"K = 16.5 acts as 16", {"16.5"}, End::InputEnded, n_prompt, 1},
        {"n = 61 restarts", {"3", "61"}, End::InputEnded, k_prompt, 2},
        {"n = 0 restarts", {"3", "0"}, End::InputEnded, k_prompt, 2},
        {"n = -7 restarts", {"3", "-7"}, End::InputEnded, k_prompt, 2},
        {"n = 60.9 acts as 60", {"16", "60.9"}, End::InputEnded, at35(" wt= 0.00", " u( 0 )=?"), 1},
        {"n = 7 is enough for K = 3", {"3", "7"}, End::InputEnded, at35(" wt= 0.00", " u( 0 )=?"), 1},
        {"n = 7.9 acts as 7", {"3", "7.9"}, End::InputEnded, at35(" wt= 0.00", " u( 0 )=?"), 1},
    };
    for (const auto& c : cases) {
        Session s;
        for (auto a : c.answers) s.script.answer(a);
        EXPECT_EQ(s.run(circuits::fourier_coefficients).end, c.end) << c.what;
        // After a return no prompt is waiting, so the cursor row is compared only for runs that
        // ran out of answers.
        if (c.end == End::InputEnded) {
            EXPECT_EQ(s.row(s.con.machine().row), c.last_row) << c.what;
        }
        const std::string t = s.transcript();
        int headers = 0;
        // The title is counted in the transcript, which keeps text that has left the screen; a
        // restart would otherwise hide the earlier title. Each search starts one byte further on,
        // or it would find the same title for ever.
        for (auto at = t.find("│ Расчет коэффициентов"); at != std::string::npos;
             at = t.find("│ Расчет коэффициентов", at + 1))
            ++headers;
        EXPECT_EQ(headers, c.headers) << c.what;
    }
}

TEST(FourierCoefficients, TooFewSamplesAsksForNAgain) {
    Session s;
    // For K = 3 the smallest accepted n is 7 = 2K + 1, and 6.5 counts as 6. With n = 6 the samples
    // of sin(3wt) are sin(PI*i) = 0 throughout, so B(3) could not be found from them. Unlike an n
    // outside 1..60, this refusal keeps K and the screen and adds two rows: the message and a new
    // prompt.
    s.script.answers({"3", "6", "6.5", "7"});
    s.run(circuits::fourier_coefficients);
    EXPECT_EQ(s.row(10), "Введите номер последнего отсчета (0, ... , 60) n=? 6");
    EXPECT_EQ(s.row(11), "Число отсчетов недостаточно!");
    EXPECT_EQ(s.row(12), "Введите номер последнего отсчета (0, ... , 60) n=? 6.5");
    EXPECT_EQ(s.row(13), "Число отсчетов недостаточно!");
    EXPECT_EQ(s.row(14), "Введите номер последнего отсчета (0, ... , 60) n=? 7");
    EXPECT_EQ(s.row(15), at35(" wt= 0.00", " u( 0 )=?"));
}

TEST(FourierCoefficients, ScreenIsClearedOnceAfterSampleThirteen) {
    Session s;
    // The empty list puts only K and n into the script. The loop then answers samples 0 to 40, and
    // the run stops at the prompt for sample 41.
    enter(s, 16, 60, {});
    for (int i = 0; i <= 40; ++i) s.script.answer(std::to_string(i));
    s.run(circuits::fourier_coefficients);
    // Sample 0 stands on row 11, so sample 13 is on row 24 when the page is cleared. The cleared
    // page is kept in pages, and the ASSERT protects the access to pages[0].
    ASSERT_EQ(s.script.pages.size(), 1u);
    const std::string& first = s.script.pages[0];
    EXPECT_TRUE(contains(first, at35(" wt= 1.36", " u( 13 )=? 13")));
    // The absence of sample 14 shows that the clear comes before its prompt, not after its answer.
    EXPECT_EQ(first.find("u( 14 )"), std::string::npos);
    // No further clear: samples 14 to 40 and the prompt for 41 scroll the new screen by three rows.
    EXPECT_EQ(s.row(1), at35(" wt= 1.78", " u( 17 )=? 17"));
    EXPECT_EQ(s.row(24), at35(" wt= 4.19", " u( 40 )=? 40"));
    EXPECT_EQ(s.row(25), at35(" wt= 4.29", " u( 41 )=?"));
}

TEST(FourierCoefficients, CoefficientsOfKnownSignals) {
    struct Case {
        const char* what;
        int K, n, k;        // harmonic k carries the signal
        double a, b, c;     // a*cos + b*sin + c
        double last;        // y(n), which the sums leave out
        // M = sqrt(a*a + b*b), and F is the angle in degrees with a = M*sin(F) and b = M*cos(F),
        // so the harmonic is M*sin(k*wt + F). For a = 3, b = 4 this gives M = 5 and F = atan2(3,
        // 4) = 36.87. The signs of a and b pick the quadrant, which the four cases with M =
        // sqrt(2) cover.
        double M, F;
    };
    const Case cases[] = {
        {"sin", 2, 12, 1, 0, 1, 0, 0, 1, 0},
        {"cos + sin", 2, 8, 1, 1, 1, 0, 0, std::sqrt(2.0), 45},
        {"cos - sin", 2, 8, 1, 1, -1, 0, 0, std::sqrt(2.0), 135},
        {"-cos - sin", 2, 8, 1, -1, -1, 0, 0, std::sqrt(2.0), -135},
        {"-cos + sin", 2, 8, 1, -1, 1, 0, 0, std::sqrt(2.0), -45},
        {"3 cos 2wt + 4 sin 2wt - 1.5", 3, 10, 2, 3, 4, -1.5, 0, 5, 36.86989764584402},
        {"y(n) is not summed", 1, 3, 1, 0, 2, 7, 1000, 2, 0},
    };
    for (const auto& c : cases) {
        Session s;
        auto y = signal(c.n, c.k, c.a, c.b, c.c);
        // The sums take i = 0..n-1, so y(n) may hold anything. In the last case 1000 replaces y(3)
        // = 7; had it been added and divided by n = 3, the mean would be far from 7.
        y.back() = c.last;
        enter(s, c.K, c.n, y);
        s.run(circuits::fourier_coefficients);
        const std::string t = s.screen();
        const double tol = 1e-12;
        EXPECT_EQ(s.row(1), "                        Постоянная составляющая:") << c.what;
        EXPECT_EQ(s.cell(1, 25).fg, 10) << c.what;
        EXPECT_NEAR(after(t, "A(0)/2="), c.c, tol) << c.what;
        for (int k = 1; k <= c.K; ++k) {
            const std::string K = "( " + std::to_string(k) + " )=";
            // Harmonics j and k, sampled at n points, do not leak into each other while j differs
            // from k and j + k < n. n >= 2K + 1 ensures this, so everything but the carrier must
            // vanish apart from rounding.
            const bool carrier = k == c.k;
            EXPECT_NEAR(after(t, "A" + K), carrier ? c.a : 0, tol) << c.what << " k=" << k;
            EXPECT_NEAR(after(t, "B" + K), carrier ? c.b : 0, tol) << c.what << " k=" << k;
            // The text before B is ASCII, so byte index 34 is column 35. Coefficient rows start at
            // 7 and amplitude rows at 10 + K; the plot question follows on row 10 + 2K, which is
            // row 14 for K = 2.
            EXPECT_EQ(s.row(6 + k).find("B" + K), 34u) << c.what;  // column 35
            const std::string m_row = s.row(9 + c.K + k);
            EXPECT_NEAR(after(m_row, "M" + K), carrier ? c.M : 0, tol) << c.what << " k=" << k;
            // For the other harmonics A and B are rounding noise, so their phase may be any angle
            // or the word printed for M = 0. Only the carrier has a known F.
            if (carrier) {
                // Turning radians into degrees multiplies an error by about 57, so F gets a wider
                // tolerance than the coefficients.
                EXPECT_NEAR(after(m_row, "F="), c.F, 1e-9) << c.what;
                EXPECT_EQ(m_row.find("F="), 34u) << c.what;
                EXPECT_TRUE(m_row.ends_with("  Градус.")) << c.what << ": " << m_row;
            }
        }
        EXPECT_EQ(s.row(8 + c.K), "         Амплитуды и фазы гармоник (разложение по sin):") << c.what;
        EXPECT_EQ(s.row(10 + 2 * c.K), " Нужен график (Да-1, Нет-0)?") << c.what;
        EXPECT_EQ(s.cell(10 + 2 * c.K, 2).fg, 7) << c.what;
    }
}

TEST(FourierCoefficients, ExactLines) {
    struct Case {
        const char* what;
        int K, n;
        std::vector<double> y;
        std::vector<std::string> rows;  // from row 3
    };
    // Exact text can be expected because nothing is rounded: where only y(0) differs from 0 among
    // the summed samples, the sums contain just cos(0) = 1 and sin(0) = 0, and 1/4 and 2/4 are
    // exact in binary. Numbers have no leading zero and show a blank for plus. The 5 in y(4) of
    // the negative impulse is not summed. With A = B = 0 there is no angle, so the line has a
    // layout of its own.
    const Case cases[] = {
        {"impulse: B = 0 with A > 0 is 90 degrees",
         1,
         4,
         {1, 0, 0, 0, 0},
         {"A(0)/2= .25", "", "                        Коэффициенты ряда Фурье:", "",
          at35("A( 1 )= .5", "B( 1 )= 0"), "", "         Амплитуды и фазы гармоник (разложение по sin):", "",
          at35(" M( 1 )= .5", "F= 90  Градус."), " Нужен график (Да-1, Нет-0)?"}},
        {"negative impulse: -90 degrees",
         1,
         4,
         {-1, 0, 0, 0, 5},
         {"A(0)/2=-.25", "", "                        Коэффициенты ряда Фурье:", "",
          at35("A( 1 )=-.5", "B( 1 )= 0"), "", "         Амплитуды и фазы гармоник (разложение по sin):", "",
          at35(" M( 1 )= .5", "F=-90  Градус."), " Нужен график (Да-1, Нет-0)?"}},
        {"all samples zero: no phase",
         3,
         7,
         {0, 0, 0, 0, 0, 0, 0, 0},
         {"A(0)/2= 0", "", "                        Коэффициенты ряда Фурье:", "",
          at35("A( 1 )= 0", "B( 1 )= 0"), at35("A( 2 )= 0", "B( 2 )= 0"), at35("A( 3 )= 0", "B( 3 )= 0"),
          "", "         Амплитуды и фазы гармоник (разложение по sin):", "", " M( 1 )=0, F=Любое",
          " M( 2 )=0, F=Любое", " M( 3 )=0, F=Любое", " Нужен график (Да-1, Нет-0)?"}},
    };
    for (const auto& c : cases) {
        Session s;
        enter(s, c.K, c.n, c.y);
        s.run(circuits::fourier_coefficients);
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(s.row(static_cast<int>(i) + 3), c.rows[i]) << c.what << " row " << i + 3;
    }
}

TEST(FourierCoefficients, YesRules) {
    struct Case {
        const char* what;
        // A lone blank stands for the key press that ends the plot; the other strings are typed
        // answers.
        std::vector<std::string_view> answers;  // after the samples
        End end;
        std::string last_row;
    };
    // The plot question takes -1 and .5 as yes, so no fraction is dropped there, while plotting
    // again and repeating the calculation refuse 2 and accept 1. The answers of "plot again only
    // on 1" mean: plot, Mmax = 1, Fmax = 90, a key, not again, repeat.
    const Case cases[] = {
        {"no plot, no repeat", {"0", "0"}, End::Returned, ""},
        {"no plot, 2 is not a repeat", {"0", "2"}, End::Returned, ""},
        {"no plot, 1 repeats", {"0", "1"}, End::InputEnded,
         "Введите количество требуемых коэффициентов (K<=16) K=?"},
        {"-1 wants the plot", {"-1"}, End::InputEnded, "Введите Mmax(B)=?"},
        {".5 wants the plot", {".5"}, End::InputEnded, "Введите Mmax(B)=?"},
        {"plot again only on 1", {"1", "1", "90", " ", "2", "1"}, End::InputEnded,
         "Введите количество требуемых коэффициентов (K<=16) K=?"},
        {"plot again", {"1", "1", "90", " ", "1"}, End::InputEnded, "Введите Mmax(B)=?"},
    };
    for (const auto& c : cases) {
        Session s;
        impulse(s);
        for (auto a : c.answers) {
            if (a == " ") s.script.key(Key::chr(U' '));
            else s.script.answer(a);
        }
        EXPECT_EQ(s.run(circuits::fourier_coefficients).end, c.end) << c.what;
        if (c.end == End::InputEnded) {
            EXPECT_EQ(s.row(s.con.machine().row), c.last_row) << c.what;
        } else {
            EXPECT_EQ(s.con.machine().bg, 0) << c.what;
        }
    }
}

TEST(FourierCoefficients, ScalesAreAskedAgainUntilBothArePositive) {
    Session s;
    impulse(s);
    // The first 1 asks for the plot; the pairs (0, 90), (1, 0), (1, -5) and (1, 90) follow. Both
    // scales are read before they are judged, so Mmax is asked again even when only Fmax was
    // refused. Zero cannot pass because the bar heights are divided by the scales.
    s.script.answers({"1", "0", "90", "1", "0", "1", "-5", "1", "90"});
    s.run(circuits::fourier_coefficients);
    // The switch to the plot ends the text page, so the dialogue is found in pages and not on the
    // current screen.
    const std::string t = s.script.pages.back();
    const std::string asked = "Введите Mmax(B)=? 0\nВведите Fmax(Град)=? 90\n"
                              "Введите Mmax(B)=? 1\nВведите Fmax(Град)=? 0\n"
                              "Введите Mmax(B)=? 1\nВведите Fmax(Град)=? -5\n"
                              "Введите Mmax(B)=? 1\nВведите Fmax(Град)=? 90\n";
    EXPECT_TRUE(contains(t, asked));
    EXPECT_EQ(s.con.machine().mode, Mode::Plot);
}

// The impulse at Mmax 1, Fmax 180: amplitude bars .25 and .5, phase bar 90 degrees.
TEST(FourierCoefficients, BarPlots) {
    Session s;
    impulse(s);
    // No key follows the scales, so the run stops while the plot is up and the machine still holds
    // the picture.
    s.script.answers({"1", "1", "180"});
    s.run(circuits::fourier_coefficients);
    const auto& m = s.con.machine();
    ASSERT_EQ(m.mode, Mode::Plot);
    EXPECT_EQ(m.plot.background, 15);
    EXPECT_EQ(m.plot.palette, 0);
    EXPECT_FALSE(m.plot.default_palette);
    EXPECT_EQ(s.row(1), "");
    EXPECT_EQ(s.row(2), " _ 1     АМПЛИТУДНЫЙ СПЕКТР M(K*f)");
    EXPECT_EQ(s.row(13), " 0 1 2  3 4 5  6 7 8 9 10 ...     K*f");
    EXPECT_EQ(s.row(16), " _ 180   ФАЗОВЫЙ СПЕКТР │F(K*f)│");
    EXPECT_EQ(s.row(25), " 0 1 2  3 4 5  6 7 8 9 10 ...     K*f");
    EXPECT_EQ(m.row, 25);  // no line break after the last label

    // Harmonic k has its tick at x = 10 + 18k, so k = 0..16 gives 17 ticks, the last at 298.
    std::vector<int> ticks;
    for (int x = 10; x <= 298; x += 18) ticks.push_back(x);
    // Scanning the full width proves that nothing else is lit in these rows. Rows 87 and 182 cross
    // the ticks, which hang from the axes at 85 and 180.
    std::vector<int> row87, row182, axis85, axis180;
    for (int x = 0; x < kPlotW; ++x) {
        if (m.plot.at(x, 87)) row87.push_back(x);
        if (m.plot.at(x, 182)) row182.push_back(x);
        if (m.plot.at(x, 85)) axis85.push_back(x);
        if (m.plot.at(x, 180)) axis180.push_back(x);
    }
    EXPECT_EQ(row87, ticks);
    EXPECT_EQ(row182, ticks);
    EXPECT_EQ(axis85, range(10, 300));
    EXPECT_EQ(axis180, range(10, 300));
    EXPECT_EQ(m.plot.at(10, 89), 0);  // ticks are 3 pixels

    // Bars: 85 - 69 v / Mmax and 180 - 54 v / Fmax, rounded half to even.
    EXPECT_EQ(lit_rows(s, 10, 16, 95), range(68, 88));   // mean .25: 67.75
    // The y limits lie between the label rows. A text row is 8 pixels high, so row 2 ends at 15,
    // row 13 starts at 96, row 16 ends at 127 and row 25 starts at 192; wider limits would count
    // letters as bars. The lit rows end at 88 or 183 because the tick continues the bar below the
    // axis.
    EXPECT_EQ(lit_rows(s, 28, 16, 95), range(50, 88));   // M(1) .5: 50.5
    EXPECT_EQ(lit_rows(s, 46, 16, 95), range(85, 88));   // no harmonic 2: tick only
    EXPECT_EQ(lit_rows(s, 10, 128, 191), range(180, 183));  // no phase at k = 0
    EXPECT_EQ(lit_rows(s, 28, 128, 191), range(153, 183));  // 90 degrees at 180: 153
    EXPECT_TRUE(lit_rows(s, 29, 16, 84).empty());  // bars are one pixel wide
    EXPECT_TRUE(lit_rows(s, 29, 128, 179).empty());

    EXPECT_TRUE(write_png(m.plot, output_path("fourier_bars.png"), 2));
}

TEST(FourierCoefficients, KeyWaitLeavesThePlot) {
    Session s;
    impulse(s);
    // F1 gives no character, unlike the blank used in YesRules, and ends the wait as well.
    s.script.answers({"1", "1", "90"}).key(keys::F(1));
    s.run(circuits::fourier_coefficients);
    EXPECT_EQ(s.con.machine().mode, Mode::Text);
    EXPECT_EQ(s.row(1), " Повторить построение графика (Да-1, Нет-0)?");
    EXPECT_EQ(s.cell(1, 2).fg, 7);
    EXPECT_EQ(s.cell(1, 2).bg, 0);
}

TEST(FourierCoefficients, BarsAreLimitedFromAboveOnly) {
    struct Case {
        const char* what;
        std::vector<double> y;
        std::string Mmax, Fmax;
        std::vector<int> bar0, bar1, phase1;  // lit rows at x = 10 (16..95) and x = 28 (16..95, 128..191)
        // (row 16's text covers 120..127, where a phase bar at full scale ends: 126)
    };
    // With Mmax = .25 the mean just reaches full scale, 85 - 69 = 16, while M(1) = .5 would reach
    // 85 - 138 = -53 and is held at 16. The phase 90 at Fmax = 45 is held at 126 in the same way.
    // Phase bars show the absolute value, so the -90 of the negative impulse rises like 90.
    const Case cases[] = {
        {"at full scale and above it", {1, 0, 0, 0, 0}, ".25", "45", range(16, 88), range(16, 88),
         range(128, 183)},
        // The negative mean hangs below the axis down to 102; the label row from 96 covers its end.
        {"negative mean", {-1, 0, 0, 0, 0}, "1", "90", range(85, 95), range(50, 88), range(128, 183)},
        {"zero amplitude: zero phase bar", {0, 0, 0, 0, 0}, "1", "90", range(85, 88), range(85, 88),
         range(180, 183)},
    };
    for (const auto& c : cases) {
        Session s;
        enter(s, 1, 4, c.y);
        s.script.answers({"1", c.Mmax, c.Fmax});
        s.run(circuits::fourier_coefficients);
        ASSERT_EQ(s.con.machine().mode, Mode::Plot) << c.what;
        EXPECT_EQ(lit_rows(s, 10, 16, 95), c.bar0) << c.what;
        EXPECT_EQ(lit_rows(s, 28, 16, 95), c.bar1) << c.what;
        EXPECT_EQ(lit_rows(s, 28, 128, 191), c.phase1) << c.what;
    }
}

TEST(FourierCoefficients, SixteenHarmonicsReachTheRightEnd) {
    Session s;
    // n = 40 satisfies the minimum of 2 * 16 + 1 = 33 samples for K = 16.
    auto y = signal(40, 16, 0, 1, 0);  // sin 16wt: only the last bar stands
    enter(s, 16, 40, y);
    s.script.answers({"1", "1", "180"});
    s.run(circuits::fourier_coefficients);
    ASSERT_EQ(s.con.machine().mode, Mode::Plot);
    // Harmonic 16 stands at 10 + 18 * 16 = 298 and, with M = 1 at Mmax = 1, fills the scale.
    // Harmonic 15 at 280 holds only rounding noise, whose bar rounds to the axis.
    EXPECT_EQ(lit_rows(s, 298, 16, 95), range(16, 88));
    EXPECT_EQ(lit_rows(s, 280, 16, 95), range(85, 88));
}

TEST(FourierCoefficients, MenuLineEightLeadsHereAndBack) {
    Session s;
    // The answer 0 for K makes the calculator return at once, so the menu comes back without any
    // samples.
    s.script.key(keys::Down, 8).key(keys::Enter).answer("0");
    run_menu_of(s, circuits::program());
    EXPECT_TRUE(contains(s.transcript(), "│ Расчет коэффициентов тригонометрического ряда Фурье │"));
    EXPECT_EQ(s.row(14), "   Расчет коэффициентов ряда Фурье");
    EXPECT_EQ(highlighted(s), 8);
    EXPECT_EQ(s.cell(1, 70).bg, 0);
}
