// The calculators of this program, one module each; the menu calls them by number.
#pragma once

#include "shell/console.hpp"
#include "shell/menu.hpp"

namespace lines {

void microstrip_analysis(Console& con);  // menu line 1
void microstrip_synthesis(Console& con);  // menu line 2
void microstrip_wavelength(Console& con);  // menu line 3
void coil_inductance(Console& con);  // menu line 4
void coil_turns(Console& con);  // menu line 5
void input_impedance(Console& con);  // menu line 6
void series_reversion(Console& con);  // menu line 7
void coaxial_cable(Console& con);  // menu line 8
void two_wire_line(Console& con);  // menu line 9
void reference_tables(Console& con);  // menu line 10
void quarter_wave_transformer(Console& con);  // menu line 11
void stub_matching(Console& con);  // menu line 12
void wave_parameters(Console& con);  // menu line 13
void wire_inductance(Console& con);  // menu line 14
void line_voltage_current(Console& con);  // menu line 15
void reflection_coefficient(Console& con);  // menu line 16

const Program& program();

}  // namespace lines
