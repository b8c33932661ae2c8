// Complex matrix inversion: the order prompt, the entry dialogue with its per-row check, the inverse
// or the singular message, and the paged listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuits/calculators.hpp"
#include "circuits/complex_matrix.hpp"
#include "shell/scripted.hpp"
#include "tests/support/calculator_test.hpp"

namespace {

using namespace calculator_test;

// Answers for an n x n matrix given row by row as (re, im) pairs, each row confirmed at once.
std::vector<std::string> matrix_answers(int n, const std::vector<std::pair<const char*, const char*>>& elems) {
    std::vector<std::string> a{std::to_string(n)};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            a.push_back(elems[static_cast<std::size_t>(i * n + j)].first);
            a.push_back(elems[static_cast<std::size_t>(i * n + j)].second);
        }
        a.push_back("1");
    }
    return a;
}

}  // namespace

TEST(MatrixInversion, FirstScreenAndEntryLayout) {
    Session s;
    s.script.answers({"1", "3", "4"});
    s.run(circuits::matrix_inversion);
    EXPECT_EQ(s.row(1), "┌──────────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(2), "│            Обращение комплексныой матрицы                │");
    EXPECT_EQ(s.row(8), "└──────────────────────────────────────────────────────────┘");
    EXPECT_EQ(s.cell(2, 1).fg, 15);
    EXPECT_EQ(s.cell(2, 1).bg, 4);
    EXPECT_EQ(s.cell(2, 61).bg, 0);
    EXPECT_EQ(s.row(9), "");
    EXPECT_EQ(s.row(10), " Введите размерность N=? 1");
    EXPECT_EQ(s.cell(10, 2).fg, 7);
    EXPECT_EQ(s.cell(10, 2).bg, 0);
    EXPECT_EQ(s.row(11), "");
    EXPECT_EQ(s.row(12), "Введите Re(C( 1 , 1 ))=? 3");
    EXPECT_EQ(s.row(13), "Введите Im(C( 1 , 1 ))=? 4");
    EXPECT_EQ(s.row(14), "");
    EXPECT_EQ(s.row(15), "");  // the empty line before the check
    EXPECT_EQ(s.row(16), " Все верно (Да-1, Нет-0)?");
}

TEST(MatrixInversion, Inverses) {
    struct Case {
        const char* what;
        int n;
        std::vector<std::pair<const char*, const char*>> c;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"3+j4", 1, {{"3", "4"}}, {"C'( 1 , 1 )= .12 +j*-.16", ""}},
        {"identity: -0 shows as 0",
         2,
         {{"1", "0"}, {"0", "0"}, {"0", "0"}, {"1", "0"}},
         {"C'( 1 , 1 )= 1 +j* 0", "C'( 1 , 2 )= 0 +j* 0", "", "C'( 2 , 1 )= 0 +j* 0",
          "C'( 2 , 2 )= 1 +j* 0", ""}},
        {"first pivot found in row 2",
         2,
         {{"0", "0"}, {"1", "0"}, {"1", "0"}, {"0", "0"}},
         {"C'( 1 , 1 )= 0 +j* 0", "C'( 1 , 2 )= 1 +j* 0", "", "C'( 2 , 1 )= 1 +j* 0",
          "C'( 2 , 2 )= 0 +j* 0", ""}},
        {"upper triangular 1 j / 0 1",
         2,
         {{"1", "0"}, {"0", "1"}, {"0", "0"}, {"1", "0"}},
         {"C'( 1 , 1 )= 1 +j* 0", "C'( 1 , 2 )= 0 +j*-1", "", "C'( 2 , 1 )= 0 +j* 0",
          "C'( 2 , 2 )= 1 +j* 0", ""}},
    };
    for (const auto& k : cases) {
        Session s;
        answer_all(s, matrix_answers(k.n, k.c));
        EXPECT_EQ(s.run(circuits::matrix_inversion).end, End::InputEnded) << k.what;
        std::vector<std::string> expect{"         Обращенная матрица:"};
        expect.insert(expect.end(), k.shown.begin(), k.shown.end());
        expect.push_back("ПОВТОРИТЬ (Да-1, Нет-0)?");
        EXPECT_EQ(s.row(1), expect[0]) << k.what;
        EXPECT_TRUE(has_lines(s.screen(), expect)) << k.what;
        EXPECT_EQ(s.cell(2, 1).fg, 10) << k.what;
        EXPECT_EQ(s.con.machine().fg, 7) << k.what;
    }
}

TEST(MatrixInversion, SingularMatrices) {
    struct Case {
        const char* what;
        int n;
        std::vector<std::pair<const char*, const char*>> c;
    };
    const Case cases[] = {
        {"zero real part, although j is invertible", 1, {{"0", "1"}}},
        {"real part with equal rows", 2, {{"1", "0"}, {"1", "0"}, {"1", "0"}, {"1", "0"}}},
        {"A + B A^-1 B singular", 2, {{"1", "0"}, {"0", "1"}, {"0", "-1"}, {"1", "0"}}},
    };
    for (const auto& k : cases) {
        Session s;
        answer_all(s, matrix_answers(k.n, k.c));
        s.run(circuits::matrix_inversion);
        EXPECT_TRUE(s.script.pages.empty()) << k.what << ": the screen is not cleared";
        EXPECT_TRUE(has_lines(s.screen(), {" Все верно (Да-1, Нет-0)? 1", "Матрица вырождена!",
                                           "ПОВТОРИТЬ (Да-1, Нет-0)?"}))
            << k.what;
        const int row = s.con.machine().row - 1;
        EXPECT_EQ(s.cell(row, 1).fg, 7) << k.what;
        EXPECT_EQ(s.cell(row, 1).bg, 0) << k.what;
    }
}

TEST(MatrixInversion, PausesAfterFifteenLinesThenFourteen) {
    Session s;
    // order 4: 2 on the diagonal, so 16 element lines
    std::vector<std::pair<const char*, const char*>> c(16, {"0", "0"});
    for (int i = 0; i < 4; ++i) c[static_cast<std::size_t>(i * 5)] = {"2", "0"};
    answer_all(s, matrix_answers(4, c));
    s.script.answer("");  // any answer to the pause goes on
    EXPECT_EQ(s.run(circuits::matrix_inversion).end, End::InputEnded);
    ASSERT_GE(s.script.pages.size(), 2u);
    const std::string& first = s.script.pages.back();
    EXPECT_TRUE(has_lines(first, {"C'( 4 , 2 )= 0 +j* 0", "C'( 4 , 3 )= 0 +j* 0", "Продолжить (Да-1)?"}))
        << first;
    EXPECT_EQ(first.find("C'( 4 , 4 )"), std::string::npos);
    EXPECT_EQ(s.row(1), "C'( 4 , 4 )= .5 +j* 0");
    EXPECT_EQ(s.row(2), "");
    EXPECT_EQ(s.row(3), "ПОВТОРИТЬ (Да-1, Нет-0)?");
}

TEST(MatrixInversion, OrderPrompt) {
    {
        Session s;
        s.script.answers({"21", "-1", ".5", "0"});
        EXPECT_EQ(s.run(circuits::matrix_inversion).end, End::Returned);
        EXPECT_EQ(s.row(10), " Введите размерность N=? 21");
        EXPECT_EQ(s.row(13), " Введите размерность N=? 0");
        EXPECT_EQ(s.con.machine().fg, 7);
        EXPECT_EQ(s.con.machine().bg, 0);
    }
    {  // a fractional order acts as its integer part: 2.7 asks for four elements
        Session s;
        auto answers = matrix_answers(2, {{"1", "0"}, {"0", "0"}, {"0", "0"}, {"4", "0"}});
        answers[0] = "2.7";
        answers.push_back("0");
        answer_all(s, answers);
        EXPECT_EQ(s.run(circuits::matrix_inversion).end, End::Returned);
        EXPECT_TRUE(has_lines(s.transcript(), {"C'( 2 , 2 )= .25 +j* 0"}));
    }
}

TEST(MatrixInversion, RepeatOnlyOnExactlyOne) {
    for (const char* answer : {"0", "2", ".5"}) {
        Session s;
        answer_all(s, matrix_answers(1, {{"2", "0"}}));
        s.script.answer(answer);
        EXPECT_EQ(s.run(circuits::matrix_inversion).end, End::Returned) << answer;
    }
    Session s;
    answer_all(s, matrix_answers(1, {{"2", "0"}}));
    s.script.answers({"1", "0"});
    EXPECT_EQ(s.run(circuits::matrix_inversion).end, End::Returned);
    EXPECT_EQ(s.row(2), "│            Обращение комплексныой матрицы                │");
    EXPECT_EQ(s.row(10), " Введите размерность N=? 0");
}

TEST(MatrixInversion, CorrectionAsksImAAndRechecks) {
    Session s;
    // row 1 typed wrong, the check answered 2, element (1,2) corrected; a position outside the matrix
    // or not whole is asked again
    s.script.answers({"2", "1", "0", "9", "9", "2", "3", "1", "1.5", "1", "1", "2", "0", "0", "1",
                      "0", "0", "1", "0", "1", "0"});
    EXPECT_EQ(s.run(circuits::matrix_inversion).end, End::Returned);
    const std::string t = s.transcript();
    EXPECT_TRUE(has_lines(t, {"Введите Im(C( 1 , 2 ))=? 9", "", "", " Все верно (Да-1, Нет-0)? 2",
                              "C(I,J), I=? 3", "        J=? 1", "C(I,J), I=? 1.5", "        J=? 1",
                              "C(I,J), I=? 1", "        J=? 2", "Re(C( 1 , 2 ))=? 0",
                              "Im(A( 1 , 2 ))=? 0", " Все верно (Да-1, Нет-0)? 1",
                              "Введите Re(C( 2 , 1 ))=? 0"}))
        << t;
    EXPECT_TRUE(has_lines(t, {"C'( 1 , 1 )= 1 +j* 0", "C'( 1 , 2 )= 0 +j* 0", "", "C'( 2 , 1 )= 0 +j* 0",
                              "C'( 2 , 2 )= 1 +j* 0"}))
        << t;
}

TEST(MatrixInversion, ProductWithInverseIsIdentity) {
    // order 6 with zeros on the leading diagonal (every pivot needs a row exchange) and a full
    // imaginary part
    constexpr int n = 6;
    circuits::ComplexMatrix c, inverse;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            c.re(i, j) = i == j ? Real(0) : Real(1.0 / (i + 2 * j) + (j == i % n + 1 ? 3 : 0));
            c.im(i, j) = Real(0.1 * ((i * 5 + j * 3) % 7) - 0.3);
        }
    }
    ASSERT_TRUE(circuits::complex_inverse(c, inverse, n));
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            double re = 0, im = 0;
            for (int k = 1; k <= n; ++k) {
                const double ar = c.re(i, k).value(), ai = c.im(i, k).value();
                const double br = inverse.re(k, j).value(), bi = inverse.im(k, j).value();
                re += ar * br - ai * bi;
                im += ar * bi + ai * br;
            }
            EXPECT_NEAR(re, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
            EXPECT_NEAR(im, 0.0, 1e-12) << i << "," << j;
        }
    }
}
