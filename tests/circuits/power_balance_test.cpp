// Power balance: the choice of circuit, the sums of both variants, the counted groups and the ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

using namespace calculator_test;

// Plays the power balance calculator through a scripted session and reads the outcome off the text
// screen. Answers are queued first, the run consumes them in order, and it finishes either with
// End::InputEnded, when a prompt finds no answer left, or with End::Returned, when the calculator
// leaves by itself. The first answer picks direct or sinusoidal current; then come the groups of
// EMFs, current sources and loads, each count followed by its values, then the two sums and the
// repeat question. Stopping at an unanswered prompt leaves the screen in place for the row and
// cell checks.
TEST(PowerBalance, DirectCurrentSums) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // after the choice
        const char* sources;
        const char* loads;
    };
    const Case cases[] = {
        {"one EMF, two resistors", {"1", "10", "2", "0", "2", "3", "2", "2", "1"}, " 20 ", " 14 "},
        {"all counts 0", {"0", "0", "0"}, " 0 ", " 0 "},
        {"EMF against a current source", {"1", "5", "-1", "1", "2", "3", "1", ".5", "4"}, " 1 ", " 8 "},
        {"fractional counts act as their integer part",
         {"1.7", "10", "1", "0", "2.9", "1", "1", "1", "2"},
         " 10 ",
         " 5 "},
    };
    for (const auto& k : cases) {
        Session s;
        // The choice is queued ahead of the case's own answers because the script hands them out
        // in order.
        s.script.answer("1");
        answer_all(s, k.answers);
        EXPECT_EQ(s.run(circuits::power_balance).end, End::InputEnded) << k.what;
        // The sums stand on a cleared screen, so row 1 is blank and the entries are gone.
        EXPECT_EQ(s.row(1), "") << k.what;
        EXPECT_EQ(s.row(2), std::string("  Мощность источников Ри=") + k.sources + " Вт") << k.what;
        EXPECT_EQ(s.row(3), std::string("  Мощность приемников Рп=") + k.loads + " Вт") << k.what;
        EXPECT_EQ(s.row(4), "") << k.what;
        EXPECT_EQ(s.row(5), " Повторить (Да-1, Нет-0)?") << k.what;
        // The sums are printed in colour 10; the question below them has to be back in 7.
        EXPECT_EQ(s.cell(2, 3).fg, 10) << k.what;
        EXPECT_EQ(s.cell(5, 2).fg, 7) << k.what;
    }
}

TEST(PowerBalance, SinusoidalSums) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // after the choice
        const char* sources;
        const char* loads;
    };
    // Complex values are entered as a real and an imaginary part, the load current only as a
    // modulus. The current is typed already conjugated, so the source power is the plain product:
    // 10*(1+j1) = 10+j10, and 10*(1-j1) = 10-j10, where the minus takes the place of the leading
    // blank. The loads add Z*|I|^2: (5+j5)*2 = 10+j10. In the last case the current source gives
    // 1*(2+j3), and the branches 1*2^2 = 4 and j1*3^2 = j9.
    const Case cases[] = {
        {"E = 10, conjugate current 1+j1, Z = 5+j5 with |I| = sqrt 2",
         {"1", "10", "0", "1", "1", "0", "1", "5", "5", "1.4142135623730951"},
         " 10 +J* 10 ",
         " 10 +J* 10 "},
        {"conjugate current 1-j1", {"1", "10", "0", "1", "-1", "0", "0"}, " 10 +J*-10 ", " 0 +J* 0 "},
        {"current source J* = 1, U = 2+j3, two branches",
         {"0", "1", "1", "0", "2", "3", "2", "1", "0", "2", "0", "1", "3"},
         " 2 +J* 3 ",
         " 4 +J* 9 "},
    };
    for (const auto& k : cases) {
        Session s;
        s.script.answer("0");
        answer_all(s, k.answers);
        EXPECT_EQ(s.run(circuits::power_balance).end, End::InputEnded) << k.what;
        EXPECT_EQ(s.row(1), "") << k.what;
        EXPECT_EQ(s.row(2), "  Комплексная мощность") << k.what;
        EXPECT_EQ(s.row(3), std::string("   источников Sи=") + k.sources + " ВA") << k.what;
        EXPECT_EQ(s.row(4), std::string("   приемников Sп=") + k.loads + " ВA") << k.what;
        EXPECT_EQ(s.row(5), "") << k.what;
        EXPECT_EQ(s.row(6), " Повторить (Да-1, Нет-0)?") << k.what;
    }
}

TEST(PowerBalance, ChoiceAndRepeatKeepTheVariant) {
    struct Case {
        const char* answer;
        const char* header;
    };
    // Only 0 selects the sinusoidal circuit, and an empty answer acts as 0; 2 and -1 select direct
    // current just as 1 does.
    const Case cases[] = {
        {"1", "│ Программа проверки баланса мощностей для исходной    │"},
        {"2", "│ Программа проверки баланса мощностей для исходной    │"},
        {"-1", "│ Программа проверки баланса мощностей для исходной    │"},
        {"0", "│   Программа проверки баланса комплексных мощностей   │"},
        {"", "│   Программа проверки баланса комплексных мощностей   │"},
    };
    for (const auto& k : cases) {
        Session s;
        // Three counts of 0 lead straight to the sums, and the last 1 asks for another round.
        answer_all(s, {k.answer, "0", "0", "0", "1"});
        EXPECT_EQ(s.run(circuits::power_balance).end, End::InputEnded) << k.answer;
        ASSERT_EQ(s.script.pages.size(), 3u) << k.answer;
        // The second round opens on the heading of the chosen circuit and not on the choice
        // screen, so the choice holds for the whole run.
        EXPECT_EQ(s.row(2), k.header) << k.answer;
        EXPECT_EQ(s.cell(2, 1).fg, 15);
        EXPECT_EQ(s.cell(2, 1).bg, 1);
    }
    // Without any answers the run stops at its first prompt, which shows the choice screen itself.
    Session s;
    s.run(circuits::power_balance);
    EXPECT_EQ(s.row(2), "│         Программа проверки баланса мощностей         │");
    EXPECT_EQ(s.row(5), " Цепь постоянного тока (Да-1, Нет-0)?");
    EXPECT_EQ(s.cell(2, 1).bg, 1);
    EXPECT_EQ(s.cell(5, 2).bg, 0);
}

TEST(PowerBalance, WaysOut) {
    // A negative count leaves at once, whichever of the three groups it is given for, and no
    // repeat question comes in between. -.5 leaves too, so cutting it to 0 before the sign is
    // looked at would break that case. The last two lists answer all the counts with 0 and leave
    // at the repeat question, where .9 counts as a no.
    const std::vector<std::string> cases[] = {
        {"1", "-1"},
        {"1", "0", "-2"},
        {"1", "0", "1", "2", "3", "-1"},  // k < 0 after a current source
        {"0", "-1"},
        {"0", "0", "-.5"},
        {"0", "0", "0", "-1"},
        {"1", "0", "0", "0", "0"},
        {"0", "0", "0", "0", ".9"},
    };
    for (const auto& answers : cases) {
        Session s;
        answer_all(s, answers);
        EXPECT_EQ(s.run(circuits::power_balance).end, End::Returned) << answers.back();
        // However the calculator is left, the colours must be 7 on 0 again for whatever is shown
        // next.
        EXPECT_EQ(s.con.machine().fg, 7);
        EXPECT_EQ(s.con.machine().bg, 0);
    }
}

TEST(PowerBalance, DirectCurrentPrompts) {
    Session s;
    // The current of the resistor is left out on purpose: with it the calculator would go on to
    // the sums and clear the prompts checked here.
    answer_all(s, {"1", "1", "10", "2", "1", "2", "3", "1", "3"});
    s.run(circuits::power_balance);
    EXPECT_TRUE(has_lines(s.screen(), {"│                        Ри=Pп                         │",
                                       "└──────────────────────────────────────────────────────┘",
                                       "Введите количество источников ЭДС, n=? 1", "Введите ЭДС (B), E( 1 )=? 10",
                                       "Введите соответствующий ток с учетом знака (A), I=? 2", "",
                                       "Введите количество источников тока, m=? 1", "Введите  (A), J( 1 )=? 2",
                                       "Введите соответствующее напряжение (B), U=? 3", "",
                                       "Введите количество резисторов, k=? 1", "Введите (Ом), R( 1 )=? 3",
                                       "Введите соответствующий ток (A), I=?"}))
        << s.screen();
}

TEST(PowerBalance, SinusoidalPromptsAndMarkers) {
    {
        Session s;
        // All counts are answered here, so the sums have already replaced the entry screen, and
        // the prompts have to be read from the last stored page.
        answer_all(s, {"0", "1", "1", "2", "3", "4", "0", "0"});
        s.run(circuits::power_balance);
        // The lines holding a lone dot or asterisk belong to the prompt below them: the dot sits
        // over the letter of a complex amplitude, the asterisk over that of a conjugate current.
        // Their column is part of the check, since a shifted mark would stand over another letter.
        EXPECT_TRUE(has_lines(s.script.pages.back(),
                              {"Введите количество источников ЭДС, n=? 1",
                               "                                           .",
                               "  Введите действительную часть ЭДС (B), Re(E( 1 ))=? 1",
                               "                                   .",
                               "  Введите мнимую часть ЭДС (B), Im(E( 1 ))=? 2",
                               "                                             *",
                               "Введите соответствующий комп. сопр. ток (A), I:",
                               "                               *",
                               "    - действительную часть, Re(I( 1 ))=? 3",
                               "                               *",
                               "            - мнимую часть, Im(I( 1 ))=? 4",
                               "",
                               "Введите количество источников тока, m=? 0",
                               "",
                               "Введите количество комплексных сопротивлений, k=? 0"}))
            << s.script.pages.back();
    }
    {
        Session s;
        // The modulus of the branch current stays unanswered, so this time the prompts are still
        // on the live screen.
        answer_all(s, {"0", "0", "1", "1", "2", "3", "4", "1", "1", "2"});
        s.run(circuits::power_balance);
        EXPECT_TRUE(has_lines(s.screen(),
                              {"Введите количество источников тока, m=? 1",
                               "                                             *",
                               "Введите соответствующий комп. сопр. ток (A), J:",
                               "                                   *",
                               "    - действительную часть (А), Re(J( 1 ))=? 1",
                               "                                    *",
                               "             - мнимую часть (A), Im(J( 1 ))=? 2",
                               "                                              .",
                               "Введите соответствующее комп. напряжение (В), U:",
                               "                               .",
                               "    - действительную часть, Re(U( 1 ))=? 3",
                               "                               .",
                               "            - мнимую часть, Im(U( 1 ))=? 4",
                               "",
                               "Введите количество комплексных сопротивлений, k=? 1",
                               "Введите (Ом), Re(Z( 1 )=? 1",
                               "Введите (Ом), Im(Z( 1 )=? 2",
                               "Введите соответствующий модуль тока (A), I=?"}))
            << s.screen();
    }
}
