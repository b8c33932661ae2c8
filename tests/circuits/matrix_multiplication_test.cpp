// Complex matrix multiplication: three size prompts, both factors with a check after every row, the
// product listed page by page, and the repeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// Each test feeds a list of typed answers to a fresh Session, runs the complex matrix product on
// it and compares what was shown. Answers are used strictly in order, so a list must follow the
// prompts: M, N and L, then the real and imaginary part of each element of A and of C, with a 1
// after a row that is correct. When the list runs out, the run stops at the prompt then waiting
// and reports InputEnded; leaving through M = 0 reports Returned.
const std::string kRule = "------------------------------------------";  // trimmed

}  // namespace

TEST(MatrixMultiplication, Products) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // sizes, then each row of A and of C followed by its check
        std::vector<std::string> shown;
    };
    // In the last case A is j and C is the row (2+j3, -1): j(2+j3) = -3+j2 and j(-1) = -j. An
    // empty string in shown stands for the blank line after a row of P.
    const Case cases[] = {
        {"(1+j2)(3+j4)", {"1", "1", "1", "1", "2", "1", "3", "4", "1"}, {"P( 1 , 1 )=-5 +j* 10", ""}},
        {"row (1, j) times column (1, j)",
         {"1", "2", "1", "1", "0", "0", "1", "1", "1", "0", "1", "0", "1", "1"},
         {"P( 1 , 1 )= 0 +j* 0", ""}},
        {"2 x 2 real",
         {"2", "2", "2", "1", "0", "2", "0", "1", "3", "0", "4", "0", "1",  //
          "5", "0", "6", "0", "1", "7", "0", "8", "0", "1"},
         {"P( 1 , 1 )= 19 +j* 0", "P( 1 , 2 )= 22 +j* 0", "", "P( 2 , 1 )= 43 +j* 0", "P( 2 , 2 )= 50 +j* 0",
          ""}},
        {"1 x 1 times 1 x 2",
         {"1", "1", "2", "0", "1", "1", "2", "3", "-1", "0", "1"},
         {"P( 1 , 1 )=-3 +j* 2", "P( 1 , 2 )= 0 +j*-1", ""}},
    };
    for (const auto& k : cases) {
        Session s;
        answer_all(s, k.answers);
        // The lists hold no answer to the repeat question, so the run must end by running out of
        // input there, not by returning.
        EXPECT_EQ(s.run(circuits::matrix_multiplication).end, End::InputEnded) << k.what;
        std::vector<std::string> expect{"Ответ:", kRule};
        expect.insert(expect.end(), k.shown.begin(), k.shown.end());
        expect.push_back("ПОВТОРИТЬ (Да-1, Нет-0)?");  // no closing empty line
        // Pins the heading to the top row, so the entry dialogue must be gone from the screen by
        // then.
        EXPECT_EQ(s.row(1), "Ответ:") << k.what;
        EXPECT_TRUE(has_lines(s.screen(), expect)) << k.what << "\n" << s.screen();
        // Row 3 is the first element of P, below the heading and the rule; it must be light green.
        EXPECT_EQ(s.cell(3, 1).fg, 10) << k.what;
    }
}

TEST(MatrixMultiplication, EntryLayoutAndCorrections) {
    // A is 1 x 1, its check refused once; C is 1 x 2, its row corrected at (1,2)
    const std::vector<std::string> a_part{"1", "1", "2", "7", "7", "0", "1", "1", "2", "3", "1"};
    {
        // The answers end where C begins, so the screen still holds the whole entry of A: 7+j7
        // refused with 0, then A(1,1) replaced by 2+j3.
        Session s;
        answer_all(s, a_part);
        s.run(circuits::matrix_multiplication);
        EXPECT_TRUE(has_lines(s.screen(), {" Введите число строк M=? 1", " Введите число столбцов N=? 1",
                                           " Введите число столбцов L=? 2", "", "", "Введите Re(A( 1 , 1 ))=? 7",
                                           "Введите Im(A( 1 , 1 ))=? 7", "", "", " Все верно (Да-1, Нет-0)? 0",
                                           "A(I,J), K=? 1", "        J=? 1", "Re(A( 1 , 1 ))=? 2",
                                           "Im(A( 1 , 1 ))=? 3", " Все верно (Да-1, Нет-0)? 1", "",
                                           "Введите Re(C( 1 , 1 ))=?"}))
            << s.screen();
    }
    Session s;
    answer_all(s, a_part);
    // C is first typed as 1+j0 and 9+j9. The check is answered 2, which opens the correction just
    // as 0 did for A; 1 and 2 pick C(1,2), 5 and 6 replace it, and the final 1 accepts the row.
    answer_all(s, {"1", "0", "9", "9", "2", "1", "2", "5", "6", "1"});
    s.run(circuits::matrix_multiplication);
    // The entry is looked up in the transcript because the screen shows the product by the end of
    // this run.
    EXPECT_TRUE(has_lines(s.transcript(), {"Введите Re(C( 1 , 1 ))=? 1", "Введите Im(C( 1 , 1 ))=? 0", "",
                                           "Введите Re(C( 1 , 2 ))=? 9", "Введите Im(C( 1 , 2 ))=? 9", "", "",
                                           " Все верно (Да-1, Нет-0)? 2", "C(K,J), K=? 1", "        J=? 2",
                                           "Re(C( 1 , 2 ))=? 5", "Im(C( 1 , 2 ))=? 6", "",
                                           " Все верно (Да-1, Нет-0)? 1"}))
        << s.transcript();
    // (2+j3)(1) and (2+j3)(5+j6)
    EXPECT_TRUE(has_lines(s.screen(), {"P( 1 , 1 )= 2 +j* 3", "P( 1 , 2 )=-8 +j* 27"})) << s.screen();
}

TEST(MatrixMultiplication, EighteenLinesPauseAfterFifteenth) {
    Session s;
    std::vector<std::string> a{"3", "1", "6"};
    // A is the column 1, 2, 3, and each of its rows has one element, so every pair of parts is
    // followed by a check.
    for (int i = 1; i <= 3; ++i) a.insert(a.end(), {std::to_string(i), "0", "1"});
    // C is the single row 10, 20, ... 60, checked once after all six elements. P(i,j) is therefore
    // 10·i·j, for example P(3,4) = 120.
    for (int j = 1; j <= 6; ++j) a.insert(a.end(), {std::to_string(10 * j), "0"});
    a.insert(a.end(), {"1", "1"});  // C's check, the pause
    answer_all(s, a);
    s.run(circuits::matrix_multiplication);
    // Two full rows of six and three elements of the third make 15, so the pause falls after
    // P(3,3). The blank lines between rows do not count towards the 15.
    const std::string& first = s.script.pages.back();
    EXPECT_TRUE(has_lines(first, {"P( 2 , 6 )= 120 +j* 0", "", "P( 3 , 1 )= 30 +j* 0", "P( 3 , 2 )= 60 +j* 0",
                                  "P( 3 , 3 )= 90 +j* 0", "Продолжить (Да-1)? 1"}))
        << first;
    // The second page goes on with the next element at the top row, without the heading or the
    // rule.
    EXPECT_EQ(s.row(1), "P( 3 , 4 )= 120 +j* 0");
    EXPECT_EQ(s.row(3), "P( 3 , 6 )= 180 +j* 0");
    EXPECT_EQ(s.row(4), "");
    EXPECT_EQ(s.row(5), "ПОВТОРИТЬ (Да-1, Нет-0)?");
}

TEST(MatrixMultiplication, SizePromptsAndLeaving) {
    {  // column counts of 0 or 21 are asked again; M = 0 leaves, also after a repeat
        Session s;
        // In order: M = 1, N = 0 refused, N = 1, L = 21 refused, L = 1, A = 2 with its check, C =
        // 3 with its check, 1 to repeat, M = 0 to leave.
        answer_all(s, {"1", "0", "1", "21", "1", "2", "0", "1", "3", "0", "1", "1", "0"});
        EXPECT_EQ(s.run(circuits::matrix_multiplication).end, End::Returned);
        EXPECT_TRUE(has_lines(s.transcript(), {" Введите число столбцов N=? 0", " Введите число столбцов N=? 1",
                                               " Введите число столбцов L=? 21", " Введите число столбцов L=? 1"}));
        EXPECT_TRUE(has_lines(s.transcript(), {"P( 1 , 1 )= 6 +j* 0"}));
        // After a repeat the first prompt stands on row 11 again.
        EXPECT_EQ(s.row(11), " Введите число строк M=? 0");
        // The calculator must hand back light grey on black, whatever colours it used itself.
        EXPECT_EQ(s.con.machine().fg, 7);
        EXPECT_EQ(s.con.machine().bg, 0);
    }
    {
        Session s;
        // Both -1 and 30 are refused as M, and each refusal moves the prompt down one row: 11, 12,
        // then 13 for the 0 that leaves.
        answer_all(s, {"-1", "30", "0"});
        EXPECT_EQ(s.run(circuits::matrix_multiplication).end, End::Returned);
        EXPECT_EQ(s.row(13), " Введите число строк M=? 0");
    }
}
