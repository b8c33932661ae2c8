// LPF element denormalisation: element values, the ends of both lists and the ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

using namespace calculator_test;

// Each element is its normalised value scaled by band edge and load: L = Lнор R/(2 pi 1000 f2) and
// C = Cнор/(2 pi 1000 f2 R). A case enters one value per list, then closes the L list with 0 and
// the C list with -1, so both a zero and a negative end are exercised. The answers run out at the
// repeat question, hence InputEnded.
TEST(LpfDenormalisation, ElementValues) {
    struct Case {
        const char* f2;
        const char* r;
        const char* l_norm;
        const char* c_norm;
        const char* l_line;
        const char* c_line;
    };
    // Second case: 2 pi 1000 10 = 62831.85, so L = 1.4142 * 75 / 62831.85 = 1.688E-3 and C = .7071
    // / (62831.85 * 75) = 1.5005E-7. In the third R is 1, which makes L and C equal.
    const Case cases[] = {
        // 50/(2 pi 1000) and 1/(2 pi 1000 50)
        {"1", "50", "1", "1", " L= 7.957747154594767E-003  Гн", " C= 3.183098861837907E-006  Ф"},
        {"10", "75", "1.4142", ".7071", " L= 1.688076903904188E-003  Гн", " C= 1.500512803470389E-007  Ф"},
        {"1E3", "1", "1", "1", " L= 1.591549430918953E-007  Гн", " C= 1.591549430918953E-007  Ф"},
    };
    for (const auto& k : cases) {
        Session s;
        answer_all(s, {k.f2, k.r, k.l_norm, "0", k.c_norm, "-1"});
        EXPECT_EQ(s.run(circuits::lpf_denormalisation).end, End::InputEnded);
        // The header takes rows 1 to 3, then f2, R and Lнор one row each, so the first L lands on
        // row 7. The closing 0 on row 8 and an empty row 9 put the C result on row 11.
        EXPECT_EQ(s.row(7), k.l_line) << k.f2;
        EXPECT_EQ(s.row(11), k.c_line) << k.f2;
        EXPECT_EQ(s.cell(7, 2).fg, 10);
        EXPECT_EQ(s.cell(8, 2).fg, 7);  // the next prompt
        EXPECT_EQ(s.row(12), " Введите Cнор=? -1");
        EXPECT_EQ(s.row(13), " Повторить (Да-1, Нет-0)?");
        EXPECT_EQ(s.cell(13, 2).fg, 7);
    }
}

TEST(LpfDenormalisation, ScreenAndListEnds) {
    Session s;
    // Lнор = 0 at once: no L line, an empty line, then the capacitances; Cнор = -1 ends them
    answer_all(s, {"1", "50", "0", "2", "-1"});
    s.run(circuits::lpf_denormalisation);
    const std::vector<std::string> expect = {
        "┌─────────────────────────────────────────────────────┐",
        "│         Денормирование элементов ФНЧ                │",
        "└─────────────────────────────────────────────────────┘",
        " Введите граничную частоту полосы пропускания (кГц) f2=? 1",
        " Введите сопротивление нагрузки (Ом) Rн=? 50",
        " Введите Lнор=? 0",
        "",
        " Введите Cнор=? 2",
        " C= 6.366197723675814E-006  Ф",
        " Введите Cнор=? -1",
        " Повторить (Да-1, Нет-0)?",
    };
    for (std::size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(s.row(static_cast<int>(i) + 1), expect[i]);
    EXPECT_EQ(s.cell(2, 1).fg, 15);
    EXPECT_EQ(s.cell(2, 1).bg, 2);
    EXPECT_EQ(s.cell(4, 2).bg, 0);
}

TEST(LpfDenormalisation, WaysOut) {
    for (const char* f2 : {"0", "-5", ""}) {  // no passband edge: straight back to the menu
        Session s;
        s.script.answer(f2);
        // Returned after a single answer shows that no second prompt was read; a further question
        // would have ended in InputEnded.
        EXPECT_EQ(s.run(circuits::lpf_denormalisation).end, End::Returned) << f2;
        EXPECT_TRUE(s.script.pages.empty());
        EXPECT_EQ(s.con.machine().fg, 7);
        EXPECT_EQ(s.con.machine().bg, 0);
    }
    {  // no load: the header again and f2 asked again
        Session s;
        answer_all(s, {"1", "0", "2", "-3", "0"});
        EXPECT_EQ(s.run(circuits::lpf_denormalisation).end, End::Returned);
        // Loads 0 and -3 are both refused, and each refusal leaves one finished page behind.
        ASSERT_EQ(s.script.pages.size(), 2u);
        EXPECT_EQ(s.row(1), "┌─────────────────────────────────────────────────────┐");
        EXPECT_EQ(s.row(4), " Введите граничную частоту полосы пропускания (кГц) f2=? 0");
    }
    for (const char* again : {"1", "1.5", "7"}) {  // yes is anything from 1 on
        Session s;
        answer_all(s, {"1", "1", "0", "0", again, "0"});
        EXPECT_EQ(s.run(circuits::lpf_denormalisation).end, End::Returned) << again;
        // Returned alone would not tell yes from no here; f2=? 0 on row 4 does, because after a no
        // that row would still show the 1 typed first.
        EXPECT_EQ(s.row(4), " Введите граничную частоту полосы пропускания (кГц) f2=? 0") << again;
    }
    for (const char* no : {"0", ".9", "-1"}) {
        Session s;
        answer_all(s, {"1", "1", "0", "0", no});
        EXPECT_EQ(s.run(circuits::lpf_denormalisation).end, End::Returned) << no;
        EXPECT_EQ(s.row(9), std::string(" Повторить (Да-1, Нет-0)? ") + no) << no;
    }
}
