// Complex matrix addition: size prompts, the two matrices with one check each, the sum listed page by
// page, and the repeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// Heads the result screen on row 1, with the answer title on row 2 and the first element on row 3.
const std::string kRule = "------------------------------------------";  // trimmed

}  // namespace

// Answers go in as sizes, then A row by row as Re, Im pairs, a 1 to confirm, then B and its 1. No
// answer is given to the repeat question, so the run stops there with the result screen still up
// for checking.
TEST(MatrixAddition, Sums) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // sizes, A, check, B, check
        std::vector<std::string> shown;
    };
    // Third case: A holds 1+j1 and 2+j2, B holds 10+j20 and 30+j40, giving 11+j21 and 32+j42. The
    // empty string after each matrix row is the line that separates rows in the listing.
    const Case cases[] = {
        {"1+j2 plus 3-j5", {"1", "1", "1", "2", "1", "3", "-5", "1"}, {"C( 1 , 1 )= 4 +j*-3", ""}},
        {"one row, fractions and zeros",
         {"1", "2", ".5", "1.25", "-1", "0", "1", ".25", "-1.25", "1", "0", "1"},
         {"C( 1 , 1 )= .75 +j* 0", "C( 1 , 2 )= 0 +j* 0", ""}},
        {"two rows, one column",
         {"2", "1", "1", "1", "2", "2", "1", "10", "20", "30", "40", "1"},
         {"C( 1 , 1 )= 11 +j* 21", "", "C( 2 , 1 )= 32 +j* 42", ""}},
    };
    for (const auto& k : cases) {
        Session s;
        answer_all(s, k.answers);
        EXPECT_EQ(s.run(circuits::matrix_addition).end, End::InputEnded) << k.what;
        std::vector<std::string> expect{kRule, "Ответ:"};
        expect.insert(expect.end(), k.shown.begin(), k.shown.end());
        // Together with the empty line that ends the last matrix row, this makes two empty lines
        // before the repeat question.
        expect.push_back("");  // the closing empty line
        expect.push_back("ПОВТОРИТЬ (Да-1, Нет-0)?");
        EXPECT_EQ(s.row(1), kRule) << k.what;
        EXPECT_TRUE(has_lines(s.screen(), expect)) << k.what;
        EXPECT_EQ(s.cell(3, 1).fg, 10) << k.what;
        EXPECT_EQ(s.con.machine().fg, 7) << k.what;
    }
}

TEST(MatrixAddition, EntryLayoutWithOneCheckPerMatrix) {
    Session s;
    // The answers stop after Re(B(1,1)), so the entry screen is still up. The single 1 between 4
    // and 5 confirms both elements of A at once.
    answer_all(s, {"1", "2", "1", "2", "3", "4", "1", "5"});
    s.run(circuits::matrix_addition);
    EXPECT_EQ(s.row(2), "│            Сложение комплексных матриц                   │");
    EXPECT_EQ(s.cell(2, 1).bg, 4);
    EXPECT_EQ(s.row(10), "");
    EXPECT_EQ(s.row(11), " Введите число строк M=? 1");
    EXPECT_EQ(s.row(12), " Введите число столбцов N=? 2");
    EXPECT_TRUE(has_lines(s.screen(), {" Введите число столбцов N=? 2", "", "", "Введите Re(A( 1 , 1 ))=? 1",
                                       "Введите Im(A( 1 , 1 ))=? 2", "", "Введите Re(A( 1 , 2 ))=? 3",
                                       "Введите Im(A( 1 , 2 ))=? 4", "", " Все верно (Да-1, Нет-0)? 1", "",
                                       "", "Введите Re(B( 1 , 1 ))=? 5", "Введите Im(B( 1 , 1 ))=?"}))
        << s.screen();
}

TEST(MatrixAddition, CorrectionReplacesTheNamedElement) {
    Session s;
    // 1 x 2; A(1,2) typed as 9+j9, corrected to 3+j4 after a position outside the matrix was refused;
    // B(1,1) corrected too
    answer_all(s, {"1", "2", "1", "2", "9", "9", "0", "1", "3", "1", "2", "3", "4", "1",  //
                 "0", "0", "0", "0", "5", "1", "1", "10", "20", "1"});
    s.run(circuits::matrix_addition);
    // The corrections happen on the entry screen, which the listing has replaced by the end of the
    // run, so they are looked up in the transcript; the sums below are read from the final screen.
    const std::string t = s.transcript();
    EXPECT_TRUE(has_lines(t, {" Все верно (Да-1, Нет-0)? 0", "A(I,J), I=? 1", "        J=? 3",
                              "A(I,J), I=? 1", "        J=? 2", "Re(A( 1 , 2 ))=? 3", "Im(A( 1 , 2 ))=? 4",
                              " Все верно (Да-1, Нет-0)? 1"}))
        << t;
    // The check on B is answered 5, which leads to a correction just as 0 did for A.
    EXPECT_TRUE(has_lines(t, {" Все верно (Да-1, Нет-0)? 5", "B(I,J), I=? 1", "        J=? 1",
                              "Re(B( 1 , 1 ))=? 10", "Im(B( 1 , 1 ))=? 20", " Все верно (Да-1, Нет-0)? 1"}))
        << t;
    // The corrected values must reach the sum: 1+j2 plus 10+j20 is 11+j22, and 3+j4 plus 0 stays
    // 3+j4. Had the 9+j9 survived, the second line would show it.
    EXPECT_TRUE(has_lines(s.screen(), {"C( 1 , 1 )= 11 +j* 22", "C( 1 , 2 )= 3 +j* 4"})) << s.screen();
}

TEST(MatrixAddition, PauseAfterFifteenthOfSixteen) {
    Session s;
    std::vector<std::string> a{"4", "4"};
    // Both matrices get the values 1 to 16 in row order with zero imaginary parts, so element
    // number e of the sum is 2e: the 15th, C(4,3), is 30 and the 16th, C(4,4), is 32.
    for (int m = 0; m < 2; ++m) {
        for (int e = 1; e <= 16; ++e) {
            a.push_back(std::to_string(e));
            a.push_back("0");
        }
        a.push_back("1");
    }
    a.push_back("1");  // the pause
    answer_all(s, a);
    s.run(circuits::matrix_addition);
    // The last stored page is the listing as it stood at the pause. What follows the pause starts
    // again on row 1 of a new screen.
    const std::string& first = s.script.pages.back();
    EXPECT_TRUE(has_lines(first, {"C( 4 , 3 )= 30 +j* 0", "Продолжить (Да-1)? 1"})) << first;
    EXPECT_EQ(s.row(1), "C( 4 , 4 )= 32 +j* 0");
    EXPECT_EQ(s.row(2), "");
    EXPECT_EQ(s.row(3), "");
    EXPECT_EQ(s.row(4), "ПОВТОРИТЬ (Да-1, Нет-0)?");
}

TEST(MatrixAddition, SizePromptsAndLeaving) {
    {  // rows out of range asked again; 0 leaves, also after a repeat
        Session s;
        // M refuses 21, -3 and .5. The nine ones are then M, N, A with its check, B with its check
        // and the yes to the repeat, and the final 0 leaves at the new M prompt.
        answer_all(s, {"21", "-3", ".5", "1", "1", "1", "1", "1", "1", "1", "1", "1", "0"});
        EXPECT_EQ(s.run(circuits::matrix_addition).end, End::Returned);
        EXPECT_EQ(s.row(11), " Введите число строк M=? 0");
        EXPECT_TRUE(has_lines(s.transcript(), {" Введите число строк M=? 21", " Введите число строк M=? -3",
                                               " Введите число строк M=? .5", " Введите число строк M=? 1"}));
    }
    {  // a column count of 0 does not leave; 1.9 rows act as one row
        Session s;
        // After M = 1.9, N refuses 0 and 21 and takes 1. One pair each for A (2) and B (3) is
        // enough, which shows a single row, and the closing 2 does not count as yes to the repeat.
        answer_all(s, {"1.9", "0", "21", "1", "2", "0", "1", "3", "0", "1", "2"});
        EXPECT_EQ(s.run(circuits::matrix_addition).end, End::Returned);
        EXPECT_TRUE(has_lines(s.transcript(), {" Введите число столбцов N=? 0", " Введите число столбцов N=? 21",
                                               " Введите число столбцов N=? 1"}));
        EXPECT_TRUE(has_lines(s.transcript(), {"C( 1 , 1 )= 5 +j* 0", ""}));
    }
}
