// Voltmeter readings: the two entry screens, the readings of the five meters for known voltages, and
// the repeat.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// Result rows of the 15 readings, in screen order.
constexpr int kReadingRows[] = {3, 4, 6, 7, 9, 10, 11, 12, 14, 15, 16, 17, 19, 20, 21};

// The number between "=" and " B" of a reading row.
double reading(const std::string& row) {
    // Takes the first "=" and the last " B", so "V1= 7.07  B" leaves " 7.07 " between them. stod
    // skips the leading blank and stops at the trailing one. A stretch that holds no number makes
    // it throw instead of giving 0.
    const auto eq = row.find('=');
    const auto unit = row.rfind(" B");
    return std::stod(row.substr(eq + 1, unit - eq - 1));
}

// Half a unit of the last decimal written in `expected`.
double tolerance(const std::string& expected) {
    // "7.0664" has 4 decimals and gives 0.00005, and "7.0710678" gives 0.00000005. A value written
    // without a point, such as "5" or "0", gives 0.5, so the digits written in a table set how
    // strict its check is.
    const auto point = expected.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(expected.size() - point - 1);
    return 0.5 * std::pow(10.0, -decimals);
}

}  // namespace

// The answers run out at the repeat prompt, so each run ends with InputEnded while the readings
// are still on the screen to be picked up by row.
TEST(VoltmeterReadings, KnownVoltages) {
    struct Case {
        const char* what;
        // In prompt order: constant component, then amplitude and phase of each harmonic. A
        // harmonic of amplitude 0 has no phase answer, which is why the lists differ in length.
        std::vector<std::string> answers;
        // Parallel to kReadingRows: entry i is compared with row kReadingRows[i], so a list must
        // not be longer than that table.
        std::vector<std::string> readings;  // "" where the value is not checked
    };
    // The RMS values can be checked by hand: the second case gives sqrt(25 + 100/2) = 8.6602540
    // open and sqrt(100/2) = 7.0710678 closed, the third sqrt(4 + 9/2 + 16/2) = 4.0620192 open and
    // sqrt(12.5) = 3.5355339 closed. In the second case the voltage runs from -5 to 15, and the V5
    // readings are 15/sqrt(2) = 10.6066 and -5/sqrt(2) = -3.5355.
    const Case cases[] = {
        {"pure sine of amplitude 10",
         {"0", "10", "0", "0", "0"},
         {"7.0710678", "7.0710678", "0", "0", "7.0664", "7.0664", "7.0664", "7.0664", "7.0664", "7.0664",
          "7.0664", "7.0664", "7.0710678", "7.0710678", "-7.0710678"}},
        // a closed input reads what it reads for Uo = 0: its capacitor removes the offset
        {"5 V plus a sine of amplitude 10",
         {"5", "10", "0", "0", "0"},
         {"8.6602540", "7.0710678", "5", "-5", "13.5285", "7.0664", "2.4213", "7.0664", "7.9749", "7.0664",
          "7.9749", "7.0664", "10.6066", "7.0711", "-3.5355"}},
        {"second harmonic counts in the RMS",
         {"2", "3", "0", "4", "90", "0"},
         {"4.0620192", "3.5355339", "2", "-2", "", "", "", "", "", "", "", "", "", "", ""}},
    };
    for (const auto& k : cases) {
        Session s;
        answer_all(s, k.answers);
        EXPECT_EQ(s.run(circuits::voltmeter_readings).end, End::InputEnded) << k.what;
        for (std::size_t i = 0; i < k.readings.size(); ++i) {
            // Has to come before the comparison, because stod throws on an empty string.
            if (k.readings[i].empty()) continue;
            const std::string row = s.row(kReadingRows[i]);
            EXPECT_NEAR(reading(row), std::stod(k.readings[i]), tolerance(k.readings[i]))
                << k.what << ": " << row;
        }
    }
}

// Behind the closed input's capacitor the meters see the alternating part alone: every closed reading
// (V1, V3 direct and reversed, V4, V5) is the same whatever the constant component, also where the
// offset is larger than the swing.
TEST(VoltmeterReadings, ClosedInputsIgnoreTheConstantComponent) {
    constexpr int kClosedRows[] = {4, 10, 12, 15, 20};
    // Runs the whole dialogue for one constant component and collects the closed readings in the
    // order of kClosedRows. All three amplitudes are non-zero, so every phase is asked and seven
    // answers are needed.
    const auto closed = [&](const std::string& uo) {
        Session s;
        answer_all(s, {uo, "4", "20", "1.5", "45", "2", "-60"});
        s.run(circuits::voltmeter_readings);
        std::vector<double> v;
        for (int r : kClosedRows) v.push_back(reading(s.row(r)));
        return v;
    };
    const std::vector<double> without = closed("0");
    // The amplitudes add up to 4 + 1.5 + 2 = 7.5, so with 100 the voltage never changes sign,
    // while with the smaller offsets it can.
    for (const char* uo : {"5", "-3", "100", "-0.25"}) {
        const std::vector<double> with = closed(uo);
        // The tolerance is relative to the reading at offset 0 and leaves room for rounding only.
        for (std::size_t i = 0; i < without.size(); ++i)
            EXPECT_NEAR(with[i], without[i], 1e-12 * std::fabs(without[i])) << "Uo=" << uo << ", row " << kClosedRows[i];
    }
}

TEST(VoltmeterReadings, Screens) {
    Session s;
    answer_all(s, {"0", "10", "0", "0", "0"});
    s.run(circuits::voltmeter_readings);
    // The two finished pages are the entry screens. The results are still on the machine's screen,
    // so they are checked through row() and not through pages. The assertion stops the test before
    // pages[1] could be read out of range.
    ASSERT_EQ(s.script.pages.size(), 2u);
    const std::string& first = s.script.pages[0];
    EXPECT_NE(first.find("│ u(wt)=Uo+U1*Sin(wt+F1)+U2*Sin(2wt+F2)+U3*Sin(3wt+F3) │\n"
                         "│                                                      │\n"
                         "└──────────────────────────────────────────────────────┘\n"
                         "Введите постоянную составляющую, (В) Uo=? 0\n"),
              std::string::npos)
        << first;
    // an amplitude of 0 skips its phase
    const std::string& second = s.script.pages[1];
    EXPECT_TRUE(contains(second, "│  o──┤├───┤+     │                                    │"));
    EXPECT_NE(second.find("└──────────────────────────────────────────────────────┘\n"
                          "Введите амплитуду первой гармоники, (В) U1=? 10\n"
                          "Введите фазу первой гармоники, (град.)  F1=? 0\n"
                          "Введите амплитуду второй гармоники, (В)  U2=? 0\n"
                          "Введите амплитуду третьей гармоники, (В)  U3=? 0\n"),
              std::string::npos)
        << second;

    EXPECT_EQ(s.row(1), "         Позания вольтметров");
    EXPECT_EQ(s.row(2), "");
    // The readings are compared as text to the last digit, so a change in the order of the
    // arithmetic can break these lines even when KnownVoltages still passes: V1 ends in 476 here
    // and V5 in 475.
    EXPECT_EQ(s.row(3), "Прямое включение,   открытый вход V1= 7.071067811865476  B");
    EXPECT_EQ(s.row(6), "Прямое включение,   открытый вход V2= 0  B");
    EXPECT_EQ(s.row(7), "обратное включение, открытый вход V2= 0  B");  // -0 shows as 0
    EXPECT_EQ(s.row(12), "обратное включение, закрытый вход V3= 7.066414317034051  B");
    EXPECT_EQ(s.row(16), "обратное включение, открытый вход V4= 7.066414317034034  B");
    EXPECT_EQ(s.row(21), "обратное включение, открытый вход V5=-7.071067811865475  B");
    // Blank rows separate the groups of the five meters and the repeat prompt from the last group.
    for (int r : {5, 8, 13, 18, 22}) EXPECT_EQ(s.row(r), "") << r;
    EXPECT_EQ(s.row(23), " Повторить (Да-1, Нет-0)?");
    EXPECT_EQ(s.cell(3, 1).fg, 10);
    EXPECT_EQ(s.cell(23, 2).fg, 7);
}

TEST(VoltmeterReadings, HeaderColoursAndRepeat) {
    {
        Session s;
        // With no answers the run stops at the first prompt, which leaves the first entry screen
        // in place for the colour checks.
        s.run(circuits::voltmeter_readings);
        EXPECT_EQ(s.cell(2, 1).fg, 15);
        EXPECT_EQ(s.cell(2, 1).bg, 4);
        EXPECT_EQ(s.cell(16, 1).bg, 0);  // the prompt under the box
    }
    {
        Session s;
        // Constant component 0, then amplitudes 0, 0 and 1: two phases are skipped, so the run
        // stops waiting for the third one, on row 20.
        answer_all(s, {"0", "0", "0", "1"});
        s.run(circuits::voltmeter_readings);
        EXPECT_EQ(s.cell(2, 1).bg, 3);  // the second box
        EXPECT_EQ(s.row(17), "Введите амплитуду первой гармоники, (В) U1=? 0");
        EXPECT_EQ(s.row(20), "Введите фазу третьей гармоники, (град.)   F3=?");
    }
    for (const char* again : {"1", "2.5"}) {
        Session s;
        answer_all(s, {"0", "0", "0", "0", again});
        EXPECT_EQ(s.run(circuits::voltmeter_readings).end, End::InputEnded) << again;
        // Two entry screens and the results page, which is handed on when the first screen is
        // drawn again.
        EXPECT_EQ(s.script.pages.size(), 3u) << again;
        EXPECT_EQ(s.row(2), "│       Программа расчета показаний вольтметров        │") << again;
    }
    // ".5" ends the program and "2.5" repeats it, so the answer is neither compared with exactly 1
    // nor merely tested for being non-zero.
    for (const char* no : {"0", ".5"}) {
        Session s;
        answer_all(s, {"0", "0", "0", "0", no});
        EXPECT_EQ(s.run(circuits::voltmeter_readings).end, End::Returned) << no;
        // The program leaves with colours 7 on 0, whatever its screens used.
        EXPECT_EQ(s.con.machine().fg, 7);
        EXPECT_EQ(s.con.machine().bg, 0);
    }
}
