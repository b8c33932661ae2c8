// Complex matrix inversion: the order prompt, the entry dialogue with its per-row check, the inverse
// or the singular message, the paged listing, and the inverses the real-arithmetic method cannot find.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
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
    // The order comes first, then per row n pairs and one confirmation, so n = 2 gives 1 + 2 * (4
    // + 1) = 11 answers. Callers that need another order text overwrite element 0.
    std::vector<std::string> a{std::to_string(n)};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Row-major index, so elems must hold at least n * n pairs; a shorter list would be
            // read past its end.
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
    // The answers stop before the row check, which keeps the whole entry screen in place for the
    // row-by-row comparison.
    s.script.answers({"1", "3", "4"});
    s.run(circuits::matrix_inversion);
    EXPECT_EQ(s.row(1), "┌──────────────────────────────────────────────────────────┐");
    EXPECT_EQ(s.row(2), "│            Обращение комплексныой матрицы                │");
    EXPECT_EQ(s.row(8), "└──────────────────────────────────────────────────────────┘");
    EXPECT_EQ(s.cell(2, 1).fg, 15);
    EXPECT_EQ(s.cell(2, 1).bg, 4);
    // Column 61 is already black, so the coloured background must end with the box.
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
    // First case: 1/(3+j4) = (3-j4)/25 = .12-j.16. The exchange matrix with zeros on its diagonal
    // is its own inverse, and in the last case the off-diagonal j turns into -j. A negative part
    // follows the star directly, while others have a blank in the sign's place.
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
        // The heading on row 1 shows that the result begins on a cleared screen, unlike the
        // singular message, which is written below the entry dialogue.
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
    // In the second case A is the identity and B is {0, 1; -1, 0}, so B A^-1 B = B B is minus the
    // identity and the sum is zero. The real part alone inverts well; the singularity shows up
    // only in the second step. The determinant agrees: 1 * 1 - j * (-j) = 0.
    const Case cases[] = {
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
        // The row is worked out from the cursor instead of being a fixed number, and must have the
        // plain colours 7 on 0, not the 10 used for a listed inverse.
        const int row = s.con.machine().row - 1;
        EXPECT_EQ(s.cell(row, 1).fg, 7) << k.what;
        EXPECT_EQ(s.cell(row, 1).bg, 0) << k.what;
    }
}

TEST(MatrixInversion, PausesAfterFifteenLinesThenFourteen) {
    Session s;
    // order 4: 2 on the diagonal, so 16 element lines
    std::vector<std::pair<const char*, const char*>> c(16, {"0", "0"});
    // Index i * 5 is i * (n + 1) for n = 4, which walks down the diagonal: 0, 5, 10, 15.
    for (int i = 0; i < 4; ++i) c[static_cast<std::size_t>(i * 5)] = {"2", "0"};
    answer_all(s, matrix_answers(4, c));
    s.script.answer("");  // any answer to the pause goes on
    EXPECT_EQ(s.run(circuits::matrix_inversion).end, End::InputEnded);
    // At least two pages must have been finished: the entry dialogue and the first part of the
    // listing. The latter is the last one stored.
    ASSERT_GE(s.script.pages.size(), 2u);
    const std::string& first = s.script.pages.back();
    EXPECT_TRUE(has_lines(first, {"C'( 4 , 2 )= 0 +j* 0", "C'( 4 , 3 )= 0 +j* 0", "Продолжить (Да-1)?"}))
        << first;
    // The 16th element must not be on the page with the pause; it appears on the next screen as
    // .5, the inverse of 2.
    EXPECT_EQ(first.find("C'( 4 , 4 )"), std::string::npos);
    EXPECT_EQ(s.row(1), "C'( 4 , 4 )= .5 +j* 0");
    EXPECT_EQ(s.row(2), "");
    EXPECT_EQ(s.row(3), "ПОВТОРИТЬ (Да-1, Нет-0)?");
}

TEST(MatrixInversion, OrderPrompt) {
    {
        Session s;
        // Orders above 20 or below 1 are asked again, except 0, which leaves. The prompts follow
        // one another without clearing, so the first is on row 10 and the fourth on row 13.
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
        // Only the order text is replaced; the elements stay those of a 2 x 2 matrix. If 2.7 were
        // rounded to 3, the dialogue would want more elements and the .25 would not be listed.
        answers[0] = "2.7";
        answers.push_back("0");
        answer_all(s, answers);
        EXPECT_EQ(s.run(circuits::matrix_inversion).end, End::Returned);
        EXPECT_TRUE(has_lines(s.transcript(), {"C'( 2 , 2 )= .25 +j* 0"}));
    }
}

TEST(MatrixInversion, RepeatOnlyOnExactlyOne) {
    // The repeat is stricter here than in the LPF calculator, where any answer from 1 on means
    // yes: 2 ends the run.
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
    // The order prompt back on row 10 with the new 0 proves that a second round began on a fresh
    // screen.
    EXPECT_EQ(s.row(10), " Введите размерность N=? 0");
}

// The refused positions are 3,1, outside a 2 x 2 matrix, and 1.5,1, which is not whole. J is asked
// before the position is judged, so a refusal costs two answers and both indices are asked again.
// After the correction the same row is checked once more before row 2 begins, and the result is
// the identity because the 9+j9 has become 0.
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
            // Indices start at 1. The 3 is added at column i % n + 1, one right of the diagonal
            // and wrapping from row 6 to column 1. The four other nonzero real parts of a row are
            // at most 1/4 each, so the 3 outweighs them and the real part is invertible despite
            // its zero diagonal.
            c.re(i, j) = i == j ? Real(0) : Real(1.0 / (i + 2 * j) + (j == i % n + 1 ? 3 : 0));
            // The remainder runs from 0 to 6, so imaginary parts lie between -0.3 and 0.3; at
            // (1,1) it is 8 % 7 = 1, giving -0.2.
            c.im(i, j) = Real(0.1 * ((i * 5 + j * 3) % 7) - 0.3);
        }
    }
    ASSERT_TRUE(circuits::complex_inverse(c, inverse, n));
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            double re = 0, im = 0;
            // Row i of c times column j of the inverse, with real and imaginary sums kept apart.
            // The product is formed in double from value(), so a small rounding error remains and
            // the comparison needs a tolerance.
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

namespace {

using Complex = std::complex<double>;

// Every element line "C'( i , j )=re +j*im" of all pages, row by row.
std::vector<Complex> listed_inverse(const Session& s, int n) {
    std::vector<Complex> x(static_cast<std::size_t>(n * n));
    // Unlisted elements would stay 0 and could pass for genuine zeros, so each position found is
    // recorded separately.
    std::vector<bool> seen(x.size(), false);
    std::istringstream text(s.transcript());
    for (std::string line; std::getline(text, line);) {
        int i = 0, j = 0;
        // Entry prompts in the transcript start with other text and fail the match. The range test
        // keeps a stray index from writing outside x.
        if (std::sscanf(line.c_str(), "C'( %d , %d )=", &i, &j) != 2 || i < 1 || i > n || j < 1 || j > n) continue;
        const auto at = static_cast<std::size_t>((i - 1) * n + (j - 1));
        // The offsets skip ")=" and "+j*"; strtod passes over a leading blank and stops at the
        // first character that is not part of the number. "C'( 1 , 2 )= 0 +j*-1" gives (0, -1).
        x[at] = {std::strtod(line.c_str() + line.find(")=") + 2, nullptr),
                 std::strtod(line.c_str() + line.find("+j*") + 3, nullptr)};
        seen[at] = true;
    }
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; })) << s.transcript();
    return x;
}

}  // namespace

// Invertible matrices whose real part is singular or nearly so. References: mpmath 1.3.0, inverse at
// 40 digits (of the doubles as typed).
TEST(MatrixInversion, InversesWhereTheRealPartFails) {
    struct Case {
        const char* what;
        int n;
        std::vector<std::pair<const char*, const char*>> c;
        std::vector<Complex> inverse;
    };
    // Third case: the real part is all ones and has no inverse, yet the determinant is (1+j)(1-j)
    // - 1 = 1, so the inverse is {1-j, -1; -1, 1+j}. For a purely imaginary jB the inverse is -j
    // B^-1; with B = {1, 2; 3, 4} that gives 2j, -j, -1.5j and .5j.
    const Case cases[] = {
        {"j", 1, {{"0", "1"}}, {{0, -1}}},
        {"purely imaginary", 2, {{"0", "1"}, {"0", "2"}, {"0", "3"}, {"0", "4"}}, {{0, 2}, {0, -1}, {0, -1.5}, {0, 0.5}}},
        {"singular real part", 2, {{"1", "1"}, {"1", "0"}, {"1", "0"}, {"1", "-1"}}, {{1, -1}, {-1, 0}, {-1, 0}, {1, 1}}},
        {"nearly singular real part", 2, {{"1", "1"}, {"1", "0"}, {"1", "0"}, {"1.000000000000001", "1"}},
         {{0.20000000000000013, -0.60000000000000018},
          {0.19999999999999969, 0.40000000000000004},
          {0.19999999999999969, 0.40000000000000004},
          {0.20000000000000036, -0.59999999999999973}}},
        // B A^-1 overflows; 1 / (1E-200 + 1E200 j) = 1E-600 - 1E-200 j
        {"real part far smaller than the imaginary part", 1, {{"1E-200", "1E200"}}, {{0, -1e-200}}},
    };
    for (const auto& k : cases) {
        Session s;
        answer_all(s, matrix_answers(k.n, k.c));
        s.run(circuits::matrix_inversion);
        EXPECT_EQ(s.row(1), "         Обращенная матрица:") << k.what;
        const std::vector<Complex> x = listed_inverse(s, k.n);
        // The tolerance is scaled by the largest modulus in the reference inverse. With a fixed
        // 1e-14 the 1E-200 case would accept a plain zero; scaled, it allows about 1E-214.
        // Elements that should be 0 still get a usable margin.
        double size = 0;
        for (const Complex& e : k.inverse) size = std::max(size, std::abs(e));
        for (std::size_t e = 0; e < x.size(); ++e) {
            EXPECT_NEAR(x[e].real(), k.inverse[e].real(), 1e-14 * size) << k.what << ", element " << e;
            EXPECT_NEAR(x[e].imag(), k.inverse[e].imag(), 1e-14 * size) << k.what << ", element " << e;
        }
    }
}

// Random matrices of every order up to 20, a third of them purely imaginary: C C' is the identity
// to 1E-10 in the printed inverse.
TEST(MatrixInversion, RandomMatricesInvert) {
    // The fixed seed makes runs repeatable with a given standard library. The engine's sequence is
    // set by the standard, but the distributions may turn it into different values elsewhere.
    std::mt19937 random(13);
    std::uniform_real_distribution<double> unit(-1, 1), exponent(-6, 6);
    for (int n = 1; n <= 20; ++n) {
        for (const bool imaginary : {false, true}) {
            // Orders 3, 6, 9, 12, 15 and 18 are run a second time with a zero real part.
            if (imaginary && n % 3 != 0) continue;
            // One scale per matrix, between 1E-6 and 1E6, so the elements of a matrix stay
            // comparable while different matrices vary widely in size.
            const double scale = std::pow(10.0, exponent(random));
            std::vector<Complex> c;
            std::vector<std::string> answers{std::to_string(n)};
            // Adds the number to the answers as text and returns that same text read back. The
            // check must use the rounded value that is typed, not the longer one drawn, or the
            // rounding would count as an error of the inverse.
            const auto number = [&](double v) {
                char text[32];
                std::snprintf(text, sizeof text, "%.10E", v);
                answers.push_back(text);
                return std::strtod(text, nullptr);
            };
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    // The real part is taken in its own statement because number() also appends an
                    // answer. As two arguments of one call, the order of evaluation would be
                    // unspecified and Im could be entered before Re.
                    const double re = number(imaginary ? 0 : unit(random) * scale);
                    c.emplace_back(re, number(unit(random) * scale));
                }
                answers.push_back("1");
            }
            // Blank answers for the pauses in the listing: none up to n = 3, 16 / 14 = 1 for n = 4
            // and 400 / 14 = 28 for n = 20. With too few, the input would end at a pause and
            // listed_inverse would report missing elements.
            for (int pause = 0; pause < n * n / 14; ++pause) answers.push_back("");
            Session s;
            answer_all(s, answers);
            s.run(circuits::matrix_inversion);
            const std::vector<Complex> x = listed_inverse(s, n);
            double worst = 0;
            for (int i = 0; i < n; ++i) {
                double row = 0;
                for (int j = 0; j < n; ++j) {
                    Complex sum = 0;
                    for (int k = 0; k < n; ++k)
                        sum += c[static_cast<std::size_t>(i * n + k)] * x[static_cast<std::size_t>(k * n + j)];
                    // Adds up the distance from the identity along a row; the largest row total is
                    // kept as the error. C C' does not depend on the scale of C, so one limit
                    // serves for every matrix size and magnitude.
                    row += std::abs(sum - (i == j ? 1.0 : 0.0));
                }
                worst = std::max(worst, row);
            }
            EXPECT_LT(worst, 1e-10) << "n=" << n << (imaginary ? ", purely imaginary" : "");
        }
    }
}
