// The calculators of this program, one module each; the menu calls them by number.
#pragma once

#include "shell/console.hpp"
#include "shell/menu.hpp"

namespace circuits {

void resulting_voltage(Console& con);  // menu line 1
void linear_systems(Console& con);  // menu line 2
void filter_orders(Console& con);  // menu line 3
void lpf_denormalisation(Console& con);  // menu line 4
void polynomial_from_roots(Console& con);  // menu line 5
void polynomial_division(Console& con);  // menu line 6
void complex_numbers(Console& con);  // menu line 7
void fourier_coefficients(Console& con);  // menu line 8
void signal_reconstruction(Console& con);  // menu line 9
void polynomial_roots(Console& con);  // menu line 10
void matrix_addition(Console& con);  // menu line 11
void matrix_multiplication(Console& con);  // menu line 12
void matrix_inversion(Console& con);  // menu line 13
void differential_equations(Console& con);  // menu line 14
void voltmeter_readings(Console& con);  // menu line 15
void power_balance(Console& con);  // menu line 16

const Program& program();

}  // namespace circuits
