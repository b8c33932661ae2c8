// Low-pass filter synthesis: input checks, the three designs, attenuation tables and plots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/plot.hpp"
#include "shell/png.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// f2 = 1 kHz, f3 = 2 kHz, 1 dB ripple, 40 dB stopband.
const std::vector<std::string> kDesign = {"1", "2", "1", "40"};

// The number written after `label` on the first row that contains it (NaN if none).
double number_after(const Session& s, const std::string& label) {
    for (int r = 1; r <= kRows; ++r) {
        const std::string row = s.row(r);
        const auto at = row.find(label);
        if (at != std::string::npos) return std::stod(row.substr(at + label.size()));
    }
    return std::nan("");
}

// Does column x hold a curve pixel (colour 3) between rows y0 and y1?
bool column_drawn(const PlotScreen& p, int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
        if (p.at(x, y) == 3) return true;
    return false;
}

}  // namespace

TEST(FilterOrders, InputChecksRestartOrRepeat) {
    Session s;
    // f2 = 0 and -1 restart; f3 = f2 and f3 < f2 restart with f2 asked again.
    answer_all(s, {"0", "-1", "1", "1", "1", "0.5", "1", "2", "0", "-1", "1", "0", "-3"});
    const auto r = s.run(circuits::filter_orders);
    EXPECT_EQ(r.end, End::InputEnded);
    EXPECT_EQ(s.script.pages.size(), 4u);
    EXPECT_EQ(s.row(1), "┌─────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(3), "│   с Баттервортовской, Чебышевской и Золотаревской   │");
    EXPECT_EQ(s.cell(3, 2).fg, 15);
    EXPECT_EQ(s.cell(3, 2).bg, 2);
    const char* expected[] = {
        "Введите граничную частоту полосы пропускания (кГц) f2=? 1",
        "",
        "граничную частоту полосы непропускания (кГц) f3=? 2",
        "",
        "неравномерность ослабления в полосе пропускания (дБ) ДЕЛЬТА А=? 0",
        "неравномерность ослабления в полосе пропускания (дБ) ДЕЛЬТА А=? -1",
        "неравномерность ослабления в полосе пропускания (дБ) ДЕЛЬТА А=? 1",
        "",
        "минимальное ослабление в полосе непропускания (дБ) Amin=? 0",
        "минимальное ослабление в полосе непропускания (дБ) Amin=? -3",
        "минимальное ослабление в полосе непропускания (дБ) Amin=?",
    };
    for (int i = 0; i < 11; ++i) EXPECT_EQ(s.row(6 + i), expected[i]) << "row " << 6 + i;
    EXPECT_EQ(s.cell(6, 1).bg, 0);
    EXPECT_EQ(s.cell(6, 1).fg, 7);
    // the pages left: the restarts after 0, -1, f3 = 1 and f3 = 0.5
    EXPECT_TRUE(contains(s.script.pages[2], "f3=? 1\n"));
    EXPECT_TRUE(contains(s.script.pages[3], "f3=? 0.5\n"));
}

TEST(FilterOrders, ButterworthScreen) {
    Session s;
    answer_all(s, kDesign);
    s.run(circuits::filter_orders);
    const char* expected[] = {
        "         ФНЧ - БАТТЕРВОРТА:",
        " Граничная частота полосы пропускания   f2= 1  кГц",
        " Граничная частота полосы непропускания f3= 2  кГц",
        " Ширина переходной полосы  1  кГц",
        " Неравномерность ослабления в полосе пропускания ДЕЛЬТА А= 1  дБ",
        " Минимальное ослабление в полосе непропускания Amin= 40  дБ",
        "",
        " Нормированная частота  ОМЕГА 3= 2",
        " Коэффициент неравномероности E= .5088471399095875",
        " Число реактивных элементов (порядок передаточной функции):",
        "        N= 7.618479817340551    n= 8",
        "------------------------------------------------",
        "   Полюсы передаточной функции",
        "S( 1 )=-.2122815785088832 +J* 1.067211563088523",
        "S( 2 )=-.6045267895359733 +J* .9047382769052055",
        "S( 3 )=-.9047382769052054 +J* .6045267895359735",
        "S( 4 )=-1.067211563088523 +J* .2122815785088837",
        "S( 5 )=-1.067211563088523 +J*-.2122815785088834",
        "S( 6 )=-.9047382769052055 +J*-.6045267895359733",
        "S( 7 )=-.6045267895359735 +J*-.9047382769052053",
        "S( 8 )=-.2122815785088837 +J*-1.067211563088523",
        " Нужен расчтет характеристики ослабления (Да-1, Нет-0)?",
    };
    for (int i = 0; i < 22; ++i) EXPECT_EQ(s.row(1 + i), expected[i]) << "row " << 1 + i;
    EXPECT_EQ(s.cell(1, 10).fg, 10);
    EXPECT_EQ(s.cell(21, 1).fg, 10);
    EXPECT_EQ(s.cell(22, 2).fg, 7);
}

TEST(FilterOrders, ChebyshevScreen) {
    Session s;
    answer_all(s, kDesign);
    answer_all(s, {"0", "0", "1"});
    s.run(circuits::filter_orders);
    EXPECT_EQ(s.row(1), "           ФНЧ - Чебышева:");
    EXPECT_EQ(s.row(6), " Минимальное ослабление в полосе непропускания Amin= 40  дБ");
    EXPECT_EQ(s.row(9), " Коэффициент неравномероности E= .5088471399095875");
    EXPECT_EQ(s.row(11), "        N= 4.536111994321331    n= 5");
    EXPECT_EQ(s.row(13), "   Полюсы передаточной функции");
    EXPECT_EQ(s.row(14), " S( 1 )=-8.945836220019017E-002 +J* .9901071120033893");
    EXPECT_EQ(s.row(16), " S( 3 )=-.289493341235613 +J* 6.374655368807127E-017");
    EXPECT_EQ(s.row(18), " S( 5 )=-8.94583622001902E-002 +J*-.9901071120033893");
    EXPECT_EQ(s.row(19), " Нужен расчтет характеристики ослабления (Да-1, Нет-0)?");
}

TEST(FilterOrders, ZolotarevScreen) {
    Session s;
    answer_all(s, kDesign);
    answer_all(s, {"0", "0", "0", "1"});
    s.run(circuits::filter_orders);
    const char* expected[] = {
        "      ФНЧ - ЗОЛОТАРЕВА:",
        " Граничная частота полосы пропускания   f2= 1  кГц",
        " Граничная частота полосы непропускания f3= 2  кГц",
        " Ширина переходной полосы  1  кГц",
        " Неравномерность ослабления в полосе пропускания ДЕЛЬТА А= 1  дБ",
        " Минимальное ослабление в полосе непропускания Amin= 40  дБ",
        "",
        " Нормированная частота  ОМЕГА 3= 2",
        "                      1/ОМЕГА 3= .5",
        " Полный эллиптический интеграл первого рода K(m)= 1.685750344957659",
        "  где m= 30  град",
        " Полный эллиптический интеграл первого рода K(90-m)= 2.156515652433711",
        "  где 90-m= 59.99999999999999  град",
        "",
        " Число реактивных элементов:",
        "        N= 3.313258528624853    n= 4",
        "------------------------------------------------",
        " Повторить синтез (Да-1, Нет-0)?",
    };
    for (int i = 0; i < 18; ++i) EXPECT_EQ(s.row(1 + i), expected[i]) << "row " << 1 + i;
}

TEST(FilterOrders, AttenuationTables) {
    struct Case {
        std::vector<std::string> path;  // answers after the design that reach the table
        const char* at_2;               // the line for f = 2
        const char* separator;
    };
    const Case cases[] = {
        {{"1"}, " f= 2  кГц    ОМЕГА= 2      A= 42.2968019899089  дБ",
         "--------------------------------------------------------------------Б-"},
        {{"0", "0", "1", "1"}, " f= 2  кГц    ОМЕГА= 2      A= 45.30604615982574  дБ",
         "-----------------------------------------------------------------Ч-"},
    };
    for (const auto& c : cases) {
        Session s;
        answer_all(s, kDesign);
        answer_all(s, c.path);
        answer_all(s, {"1", "2", "0", "-1"});
        s.run(circuits::filter_orders);
        const std::string t = s.transcript();
        const std::string lines[] = {
            " Введите текущую частоту (кГц) f=? 1\n\n f= 1  кГц    ОМЕГА= 1      A= 1  дБ\n" +
                std::string(c.separator),
            " Введите текущую частоту (кГц) f=? 2\n\n" + std::string(c.at_2) + "\n" + c.separator,
            " Введите текущую частоту (кГц) f=? 0\n\n f= 0  кГц    ОМЕГА= 0      A= 0  дБ\n" +
                std::string(c.separator),
            " Введите текущую частоту (кГц) f=? -1\n Построить график (Да-1, Нет-0)?",
        };
        for (const auto& l : lines) EXPECT_TRUE(contains(t, l)) << l;
    }
    // colours: the prompt in 7, the result lines in 10
    Session s;
    answer_all(s, kDesign);
    answer_all(s, {"1", "2"});
    s.run(circuits::filter_orders);
    EXPECT_EQ(s.row(25), " Введите текущую частоту (кГц) f=?");
    EXPECT_EQ(s.row(23), " f= 2  кГц    ОМЕГА= 2      A= 42.2968019899089  дБ");
    EXPECT_EQ(s.cell(23, 2).fg, 10);
    EXPECT_EQ(s.cell(24, 1).fg, 10);
    EXPECT_EQ(s.cell(25, 2).fg, 7);
}

TEST(FilterOrders, OrdersRoundUpUnlessWhole) {
    struct Case {
        std::string dA, Amin;
        const char* orders;
    };
    const Case cases[] = {
        {"1", "18.279176462689875", "        N= 4    n= 4"},  // N exactly whole
        {"1", "18.28", "        N= 4.000138850003712    n= 5"},
        {"1", "1", "        N=-1.601713251907459E-016    n= 0"},  // Amin = ripple: N just below 0
    };
    for (const auto& c : cases) {
        Session s;
        answer_all(s, {"1", "2", c.dA, c.Amin});
        s.run(circuits::filter_orders);
        EXPECT_EQ(s.row(11), c.orders) << c.Amin;
    }
}

TEST(FilterOrders, OrderZeroGoesStraightToZolotarev) {
    Session s;
    answer_all(s, {"1", "2", "3", "1", "1"});
    s.run(circuits::filter_orders);
    const std::string t = s.transcript();
    EXPECT_NE(t.find("        N=-.9712701273539283    n= 0\n"
                     "------------------------------------------------\n"
                     "   Полюсы передаточной функции\n"
                     " ФНЧ - Золотарева (Да-1)? 1\n"),
              std::string::npos);
    // Zolotarev with P below 1
    EXPECT_EQ(s.row(1), "      ФНЧ - ЗОЛОТАРЕВА:");
    EXPECT_EQ(s.row(16), "        N= .3540742371259706    n= 1");
}

TEST(FilterOrders, YesRules) {
    struct Case {
        std::vector<std::string> after_design;
        const char* last_prompt;  // the prompt the answers lead to
    };
    const Case cases[] = {
        {{"2"}, " Построить график (Да-1, Нет-0)?"},             // exactly 1
        {{"0", "2"}, " Введите (дБ) Amax=?"},                     // non-zero
        {{"0", "-1"}, " Введите (дБ) Amax=?"},
        {{"0", "0", "2"}, " ФНЧ - Золотарева (Да-1)?"},           // exactly 1
        {{"0", "0", "0.5"}, " ФНЧ - Золотарева (Да-1)?"},
        {{"0", "0", "0", "2"}, " Повторить синтез (Да-1, Нет-0)?"},  // exactly 1
        {{"0", "0", "0", "0", "2"}, "Введите граничную частоту полосы пропускания (кГц) f2=?"},
    };
    for (const auto& c : cases) {
        Session s;
        answer_all(s, kDesign);
        answer_all(s, c.after_design);
        const auto r = s.run(circuits::filter_orders);
        EXPECT_EQ(r.end, End::InputEnded);
        const auto& m = s.con.machine();
        EXPECT_EQ(s.row(m.row), c.last_prompt) << c.after_design.back();
    }
    for (const char* no : {"0", "0.9", ""}) {
        Session s;
        answer_all(s, kDesign);
        answer_all(s, {"0", "0", "0", "0", no});
        EXPECT_EQ(s.run(circuits::filter_orders).end, End::Returned);
        EXPECT_EQ(s.con.machine().bg, 0);
    }
}

TEST(FilterOrders, EllipticIntegralApproximation) {
    struct Case {
        std::string f3;
        const char* label;
        double exact, tolerance;
    };
    const Case cases[] = {
        {"1.4142135623730951", "K(m)=", 1.854074677301372, 2e-8},  // m = 45 degrees
        {"1.4142135623730951", "K(90-m)=", 1.854074677301372, 2e-8},
        {"1000000", "K(m)=", 1.5707963267948966, 1e-10},  // m close to 0
    };
    for (const auto& c : cases) {
        Session s;
        answer_all(s, {"1", c.f3, "1", "40", "0", "0", "0", "1"});
        s.run(circuits::filter_orders);
        EXPECT_NEAR(number_after(s, c.label), c.exact, c.tolerance) << c.f3 << " " << c.label;
    }
}

// Ratios f3/f2 where 1 - SIN² of the written angles cancels: the integrals from the exact
// complementary parameters, within the approximation's 2E-8 of the true ones (K(90-m) = LN(4·Ω3) to
// 1E-16 for these; K(m) for Ω3 = 1 + 1E-12 by the arithmetic-geometric mean at 50 digits), and no
// division by zero for the largest ratios. N = .2198 for Ω3 = 1E8 is the formula's own value.
TEST(FilterOrders, ZolotarevForRatiosFarFromOne) {
    struct Case {
        std::vector<std::string> in;
        const char* label;
        double exact;
        double N;  // 0: not checked
        const char* n;
    };
    const Case cases[] = {
        {{"1", "1E8", "1", "20"}, "K(90-m)=", 19.806975105072256, 0.2198, "   n= 1"},
        {{"1", "1E6", "1", "20"}, "K(90-m)=", 15.201804919084165, 0, "   n= 1"},
        {{"1E-150", "1E150", "1", "20"}, "K(90-m)=", 692.16182225933360, 0, "   n= 1"},
        {{"1", "1.000000000001", "1", "20"}, "K(m)=", 14.855186880496411, 0, nullptr},
    };
    for (const Case& c : cases) {
        Session s;
        answer_all(s, c.in);
        answer_all(s, {"0", "0", "1", "0", "0", "1"});
        EXPECT_EQ(s.run(circuits::filter_orders).end, End::InputEnded) << c.in[1];
        EXPECT_NEAR(number_after(s, c.label), c.exact, 2e-8) << c.in[1];
        if (c.N != 0) {
            EXPECT_NEAR(number_after(s, "        N="), c.N, 5e-5) << c.in[1];
        }
        if (c.n) {
            EXPECT_TRUE(s.row(16).ends_with(c.n)) << s.row(16);
        }
    }
}

// The formula's N is within about 0.2 % of the exact order K(k)K(k1')/(K(k')K(k1)): near a whole
// number the exact one decides n (python3: the arithmetic-geometric mean). Far from one n is N
// rounded up, as in the design above.
TEST(FilterOrders, ZolotarevOrderNearAWholeNumber) {
    struct Case { std::vector<std::string> in; const char* N; const char* n; };
    const Case cases[] = {
        {{".001", ".004", "1", "30"}, " 1.99799841629565 ", " 3"},   // exact 2.000765865471859
        {{"1", "1.05", "1", "41"}, " 6.999191953079", " 8"},         // exact 7.008808513149497
        {{"1", "1.2", "3", "3.5"}, " 1.144372641968", " 1"},         // exact .881138775469019
        {{"1", "2", "1", "40"}, " 3.313258528624853 ", " 4"},        // exact 3.317815612051573
    };
    for (const Case& c : cases) {
        Session s;
        answer_all(s, c.in);
        answer_all(s, {"0", "0", "0", "1"});
        s.run(circuits::filter_orders);
        const std::string row = s.row(16);
        EXPECT_EQ(row.rfind(std::string("        N=") + c.N, 0), 0u) << row;
        EXPECT_TRUE(row.ends_with(std::string("n=") + c.n)) << row;
    }
}

TEST(FilterOrders, ButterworthPlot) {
    Session s;
    answer_all(s, kDesign);
    answer_all(s, {"0", "1", "50"});
    const auto r = s.run(circuits::filter_orders);
    EXPECT_EQ(r.end, End::InputEnded);
    ASSERT_EQ(s.con.machine().mode, Mode::Plot);
    const PlotScreen& p = s.con.machine().plot;
    write_png(p, output_path("filter_orders_butterworth.png"), 2);
    EXPECT_EQ(p.background, 15);
    EXPECT_EQ(p.palette, 0);
    EXPECT_EQ(s.row(1), "          Характеристика ослабления");
    EXPECT_EQ(s.row(2), " 50.00  A, дБ");
    EXPECT_EQ(s.row(7), " 37.50");
    EXPECT_EQ(s.row(12), " 25.00");
    EXPECT_EQ(s.row(17), " 12.50");
    EXPECT_EQ(s.row(20), "                                  f/f2");
    EXPECT_EQ(s.row(22), "    0.00    1.00    2.00    3.00    4.00");
    EXPECT_EQ(s.row(25), " Введите (дБ) Amax=?");
    // frame with the axis at the bottom, B = 160
    EXPECT_EQ(p.at(60, 10), 3);
    EXPECT_EQ(p.at(60, 166), 3);  // major tick under the axis at x = 60
    EXPECT_EQ(p.at(300, 160), 3);
    EXPECT_EQ(p.at(300, 166), 3);
    EXPECT_EQ(p.at(54, 48), 3);   // major y tick at 10 + 37.5
    EXPECT_EQ(p.at(57, 14), 3);   // minor y tick at 13.75
    // A(1) = 1 dB on the curve at x = 120: 160 - 150 / 50 = 157
    EXPECT_EQ(p.at(120, 157), 3);
}

TEST(FilterOrders, PlotSampleCountsFollowTheAccumulatedStep) {
    struct Case {
        std::string f3;
        int last_x, beyond_x;  // the last sample drawn, and where one more would be
    };
    // Omega3 = 2: axis to 4, 100 samples (the 101st would be at x = 300);
    // Omega3 = 3: axis to 6, the accumulated step stays below 6: 101 samples, the last at x = 300.
    const Case cases[] = {{"2", 298, 300}, {"3", 300, 302}};
    for (const auto& c : cases) {
        Session s;
        answer_all(s, {"1", c.f3, "1", "40", "0", "1", "900"});
        s.run(circuits::filter_orders);
        const PlotScreen& p = s.con.machine().plot;
        EXPECT_TRUE(column_drawn(p, c.last_x, 10, 151)) << c.f3;
        EXPECT_FALSE(column_drawn(p, c.beyond_x, 10, 151)) << c.f3;
        EXPECT_FALSE(column_drawn(p, c.last_x + 1, 10, 151)) << c.f3;
    }
}

TEST(FilterOrders, FullScaleIsClampedAndLabelsFollowOmega3) {
    struct Case {
        std::vector<std::string> answers;
        const char* top_label;
        const char* bottom_labels;
    };
    const char* to_4 = "    0.00    1.00    2.00    3.00    4.00";
    const Case cases[] = {
        // Butterworth: below 0.3 becomes 0.3, above 999 becomes 900
        {{"1", "2", "1", "40", "0", "1", "0.1"}, "  0.30  A, дБ", to_4},
        {{"1", "2", "1", "40", "0", "1", "1000"}, "900.00  A, дБ", to_4},
        {{"1", "2", "1", "40", "0", "1", "999"}, "999.00  A, дБ", to_4},
        // Chebyshev: below 0.2 becomes 0.2. Four steps of 0.05 down from 0.2 miss 0 by 1.39E-17, so
        // a fifth label "0.00" is written at row 22 over the first frequency label.
        {{"1", "2", "1", "40", "0", "0", "1", "0", "1", "0.1"}, "  0.20  A, дБ",
         "  0.0000    1.00    2.00    3.00    4.00"},
        // Omega3 = 1.5: the frequency axis ends at 2
        {{"2", "3", "1", "40", "0", "1", "10"}, " 10.00  A, дБ", "    0.00    0.50    1.00    1.50    2.00"},
    };
    for (const auto& c : cases) {
        Session s;
        answer_all(s, c.answers);
        s.run(circuits::filter_orders);
        EXPECT_EQ(s.row(2), c.top_label) << c.answers.back();
        EXPECT_EQ(s.row(22), c.bottom_labels) << c.answers.back();
    }
}

TEST(FilterOrders, LeavingThePlotClearsTheTextScreen) {
    Session s;
    answer_all(s, kDesign);
    answer_all(s, {"0", "1", "50", "0"});
    s.run(circuits::filter_orders);
    EXPECT_EQ(s.con.machine().mode, Mode::Text);
    EXPECT_EQ(s.row(1), " ФНЧ - Чебышева (Да-1)?");
    EXPECT_EQ(s.row(2), "");

    // Scale 0 before anything is drawn: the text screen was cleared by the prompt.
    Session z;
    answer_all(z, kDesign);
    answer_all(z, {"0", "1", "0"});
    z.run(circuits::filter_orders);
    EXPECT_EQ(z.row(1), " ФНЧ - Чебышева (Да-1)?");

    // Without a plot the question follows the lines on the screen.
    Session n;
    answer_all(n, kDesign);
    answer_all(n, {"0", "0"});
    n.run(circuits::filter_orders);
    EXPECT_EQ(n.row(23), " Построить график (Да-1, Нет-0)? 0");
    EXPECT_EQ(n.row(24), " ФНЧ - Чебышева (Да-1)?");
}

namespace {

// Every attenuation of the tables in the order shown, and every "n=" order, read from the transcript.
std::vector<double> after_each(const std::string& transcript, const std::string& label) {
    std::vector<double> v;
    for (auto at = transcript.find(label); at != std::string::npos; at = transcript.find(label, at + 1))
        v.push_back(std::stod(transcript.substr(at + label.size())));
    return v;
}

void expect_relative(const std::vector<double>& got, const std::vector<double>& want, double tolerance) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], std::fabs(want[i]) * tolerance) << "value " << i;
}

}  // namespace

// Orders in the quadrillions: every loop ends, the pole lists show their first 100 poles and the order.
// Orders from python3 with the same double formulas (the band edges differ in the last bit); the
// Chebyshev attenuation at 0.5 from mpmath: T_n(0.5) = cos(n·pi/3) = -0.5 for n = 98635876.
TEST(FilterOrders, HugeOrdersEndWithBoundedPoleLists) {
    Session s;
    answer_all(s, {"2", "2.0000000000000004", "6", "17"});
    answer_all(s, {"1", "2", "-1", "1", "50", "0"});        // Butterworth table at Ω = 1, and the plot
    answer_all(s, {"1", "1", "1", "-1", "1", "50", "0"});   // Chebyshev table at Ω = 0.5, and the plot
    answer_all(s, {"0", "0"});
    EXPECT_EQ(s.run(circuits::filter_orders).end, End::Returned);
    const std::string t = s.transcript();
    EXPECT_TRUE(contains(t, "S( 100 )=")) << t;
    EXPECT_FALSE(contains(t, "S( 101 )="));
    EXPECT_TRUE(contains(t, "\n   Показаны первые 100 полюсов из n= 6309447206969627\n Нужен расчтет"));
    EXPECT_TRUE(contains(t, "\n S( 100 )="));
    EXPECT_FALSE(contains(t, " S( 101 )="));
    EXPECT_TRUE(contains(t, "\n   Показаны первые 100 полюсов из n= 98635876\n Нужен расчтет"));
    expect_relative(after_each(t, "A="), {6, 2.4186210752332715}, 1e-6);
}

// Attenuations past the doubles come from logarithms; references from mpmath at 60 digits.
TEST(FilterOrders, AttenuationsBeyondTheDoubles) {
    {
        // f3/f2 = 1.001: Butterworth n = 5284 (N = 5283.3677), Chebyshev n = 134 (N = 133.5909); the
        // order is read from the line under the cut pole list
        Session s;
        answer_all(s, {"1", "1.001", "1", "40"});
        answer_all(s, {"1", "2", "1000", "-1", "1", "900", "0"});
        answer_all(s, {"1", "1", "2", "1E10", "-1", "1", "900", "0"});
        answer_all(s, {"0", "0"});
        EXPECT_EQ(s.run(circuits::filter_orders).end, End::Returned);
        const std::string t = s.transcript();
        expect_relative(after_each(t, "из n="), {5284, 134}, 0);
        expect_relative(after_each(t, "A="),
                        {31806.981688525732, 317034.1317467562, 1520.9305742323224, 27594.871535222389}, 1e-14);
    }
    {
        // Amin = 5000 dB: 10^(Amin/10) itself is past the doubles. Zolotarev with the same
        // polynomial approximation of K.
        Session s;
        answer_all(s, {"1", "2", "1", "5000"});
        answer_all(s, {"1", "2", "-1", "0", "1", "1", "2", "-1", "0", "1", "0"});
        EXPECT_EQ(s.run(circuits::filter_orders).end, End::Returned);
        const std::string t = s.transcript();
        expect_relative(after_each(t, "из n="), {832, 439}, 0);
        expect_relative(after_each(t, "        N="), {287.12701251043805}, 1e-12);
        expect_relative(after_each(t, "   n="), {288}, 0);
        expect_relative(after_each(t, "A="), {5003.2708746048459, 5009.8106141858147}, 1e-14);
    }
}

TEST(FilterOrders, ListsUpToAHundredPolesInFull) {
    // f3/f2 = 1.1, Amin = 39: Butterworth n = 55, its last poles right above the next question
    Session s;
    answer_all(s, {"1", "1.1", "1", "39"});
    s.run(circuits::filter_orders);
    EXPECT_TRUE(s.row(23).starts_with("S( 54 )=")) << s.screen();
    EXPECT_TRUE(s.row(24).starts_with("S( 55 )="));
    EXPECT_EQ(s.row(25), " Нужен расчтет характеристики ослабления (Да-1, Нет-0)?");
}
