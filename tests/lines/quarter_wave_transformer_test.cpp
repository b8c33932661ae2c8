// Quarter-wave transformer: impedance and length of the section, and the silent exits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

using Dialogue = calculator_test::Dialogue<lines::quarter_wave_transformer>;

// Box 1-5, a blank line 6, schematic 7-16, "Введите:" 17, entries 18-20, results 21-23.
TEST(QuarterWaveTransformer, SectionImpedanceAndLength) {
    // The three result strings are whole rows; their adjacent literals join into one text, with
    // the spaces around each number written out.
    struct Case {
        std::vector<std::string> answers;  // Zв, Rн, f
        std::string impedance, wavelength, length;
    };
    // The impedance is sqrt(Zв*Rн): sqrt(50*200) = 100 and sqrt(75*300) = 150. The wavelength is
    // 3E8/f in metres, so 1E8 Hz gives 3 and a quarter of it .75. A load of 0 is accepted and
    // gives an impedance of 0.
    const Case cases[] = {
        {{"50", "200", "1E8"}, "Волновое сопротивление л/4 трансформатора Zтр=" " 100 " " Ом", "Длина волны л=" " 3 " " м", "Длина л/4 трансформатора Lтр=" " .75 " " м"},
        {{"50", "0", "1E8"}, "Волновое сопротивление л/4 трансформатора Zтр=" " 0 " " Ом", "Длина волны л=" " 3 " " м", "Длина л/4 трансформатора Lтр=" " .75 " " м"},
        {{"75", "300", "1E6"}, "Волновое сопротивление л/4 трансформатора Zтр=" " 150 " " Ом", "Длина волны л=" " 300 " " м",
         "Длина л/4 трансформатора Lтр=" " 75 " " м"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers[0] + " " + c.answers[1] + " " + c.answers[2]);
        Dialogue d(c.answers);
        // No answer is left for the repeat question, so the run stops there with the results still
        // on the screen.
        EXPECT_EQ(d.r.end, End::InputEnded);
        EXPECT_EQ(d.s.row(20), " частоту, (Гц) f=" "? " + c.answers[2]);
        EXPECT_EQ(d.s.row(21), c.impedance);
        EXPECT_EQ(d.s.row(22), c.wavelength);
        EXPECT_EQ(d.s.row(23), c.length);
        EXPECT_EQ(d.s.row(24), " Повторить (Да-1, Нет-0)" "?");
        EXPECT_EQ(d.s.cell(21, 1).fg, 10);
        EXPECT_EQ(d.s.cell(24, 2).fg, 7);
    }
}

// With no answers at all the run stops at the first question, which leaves the opening screen to
// be examined.
TEST(QuarterWaveTransformer, ScreenTextsAndColours) {
    Dialogue d({});
    EXPECT_EQ(d.s.row(3), "│         с резистивной нагрузкой с помощью            │");
    EXPECT_EQ(d.s.cell(3, 1).bg, 4);
    EXPECT_EQ(d.s.row(6), "");
    EXPECT_EQ(d.s.cell(6, 1).bg, 0);
    EXPECT_TRUE(d.s.con.machine().row_text(16, false).starts_with("                        четвертьволновой трансформатор  "));
    EXPECT_EQ(d.s.cell(16, 56).bg, 5);
    EXPECT_EQ(d.s.cell(7, 56).fg, 14);
    EXPECT_EQ(d.s.cell(16, 57).bg, 0);
    EXPECT_EQ(d.s.row(17), "Введите:");
    EXPECT_EQ(d.s.row(18), " волновое сопротивление, (Ом) Zв=" "?");
}

// Unlike the microstrip dialogues, this one does not ask again after a bad entry: it returns. Zв
// and f must be above 0, while Rн is refused only below 0. The last list is a full calculation
// with .5 for the repeat question, which is less than the 1 needed to go on.
TEST(QuarterWaveTransformer, OutOfRangeEntriesReturnAtOnce) {
    const std::vector<std::string> exits[] = {
        {"0"}, {"-50"}, {"50", "-1"}, {"50", "100", "0"}, {"50", "100", "-1E6"}, {"50", "100", "1E6", ".5"}};
    for (const auto& answers : exits) {
        SCOPED_TRACE(answers.back());
        Dialogue d(answers);
        EXPECT_EQ(d.r.end, End::Returned);
        // No page may have been recorded by the time the dialogue returns.
        EXPECT_TRUE(d.s.script.pages.empty());
    }
    Dialogue again({"50", "100", "1E6", "1"});
    EXPECT_TRUE(restarted_at(again.s, again.r, 18, " волновое сопротивление, (Ом) Zв=" "?"));
}

}  // namespace
