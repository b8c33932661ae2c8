// Every calculator of the program, played by random students (see tests/support/random_session.hpp).
#include "../support/random_session.hpp"
#include "circuits/calculators.hpp"

namespace {

using random_session::Entry;

// Runs sixteen calculators one by one through random sessions, and then the whole program through
// its menu. The table is in menu order: the test parameter n is a menu line counted from 1 and
// picks entry n - 1, both for the run and for the test's name. Adding, removing or moving an entry
// therefore shifts the numbers, and the range of the suite has to follow.
const Entry kCalculators[] = {
    {"resulting_voltage", circuits::resulting_voltage},
    {"linear_systems", circuits::linear_systems},
    {"filter_orders", circuits::filter_orders},
    {"lpf_denormalisation", circuits::lpf_denormalisation},
    {"polynomial_from_roots", circuits::polynomial_from_roots},
    {"polynomial_division", circuits::polynomial_division},
    {"complex_numbers", circuits::complex_numbers},
    {"fourier_coefficients", circuits::fourier_coefficients},
    {"signal_reconstruction", circuits::signal_reconstruction},
    {"polynomial_roots", circuits::polynomial_roots},
    {"matrix_addition", circuits::matrix_addition},
    {"matrix_multiplication", circuits::matrix_multiplication},
    {"matrix_inversion", circuits::matrix_inversion},
    {"differential_equations", circuits::differential_equations},
    {"voltmeter_readings", circuits::voltmeter_readings},
    {"power_balance", circuits::power_balance},
};

class CircuitsRandomSessions : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(CircuitsRandomSessions, EndOnlyAsTheProgramMay) {
    const int n = GetParam();
    // The factor n gives each menu line a number of its own, 3 giving 3000000; the ull suffix
    // makes the product unsigned 64-bit.
    random_session::check_calculator(kCalculators[n - 1], 1'000'000ull * static_cast<unsigned>(n));
}

// The upper bound of Range is exclusive, so 1 to 16 are run, exactly the entries of the table.
INSTANTIATE_TEST_SUITE_P(MenuLine, CircuitsRandomSessions, testing::Range(1, 17),
                         [](const testing::TestParamInfo<int>& i) {
                             // Gives names such as 3_filter_orders. GoogleTest wants them unique
                             // and made of letters, digits and underscores.
                             return std::to_string(i.param) + "_" + kCalculators[i.param - 1].name;
                         });

TEST(CircuitsProgramSessions, MenuAndCalculatorsEndOnlyAsTheProgramMay) {
    random_session::check_program({"circuits (menu)", [](Console& con) { run_menu(con, circuits::program()); }},
                                  3'000'000ull);
}
