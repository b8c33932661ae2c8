// Menu lines whose calculator is not written yet: Enter on them just redraws the menu.
// A module that defines the calculator replaces its entry here.
#include "circuits/calculators.hpp"

namespace circuits {

[[gnu::weak]] void resulting_voltage(Console&) {}
[[gnu::weak]] void linear_systems(Console&) {}
[[gnu::weak]] void filter_orders(Console&) {}
[[gnu::weak]] void lpf_denormalisation(Console&) {}
[[gnu::weak]] void polynomial_from_roots(Console&) {}
[[gnu::weak]] void polynomial_division(Console&) {}
[[gnu::weak]] void complex_numbers(Console&) {}
[[gnu::weak]] void fourier_coefficients(Console&) {}
[[gnu::weak]] void signal_reconstruction(Console&) {}
[[gnu::weak]] void polynomial_roots(Console&) {}
[[gnu::weak]] void matrix_addition(Console&) {}
[[gnu::weak]] void matrix_multiplication(Console&) {}
[[gnu::weak]] void matrix_inversion(Console&) {}
[[gnu::weak]] void differential_equations(Console&) {}
[[gnu::weak]] void voltmeter_readings(Console&) {}
[[gnu::weak]] void power_balance(Console&) {}

}  // namespace circuits
