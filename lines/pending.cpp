// Menu lines whose calculator is not written yet: Enter on them just redraws the menu.
// A module that defines the calculator replaces its entry here.
#include "lines/calculators.hpp"

namespace lines {

[[gnu::weak]] void microstrip_analysis(Console&) {}
[[gnu::weak]] void microstrip_synthesis(Console&) {}
[[gnu::weak]] void microstrip_wavelength(Console&) {}
[[gnu::weak]] void coil_inductance(Console&) {}
[[gnu::weak]] void coil_turns(Console&) {}
[[gnu::weak]] void input_impedance(Console&) {}
[[gnu::weak]] void series_reversion(Console&) {}
[[gnu::weak]] void coaxial_cable(Console&) {}
[[gnu::weak]] void two_wire_line(Console&) {}
[[gnu::weak]] void reference_tables(Console&) {}
[[gnu::weak]] void quarter_wave_transformer(Console&) {}
[[gnu::weak]] void stub_matching(Console&) {}
[[gnu::weak]] void wave_parameters(Console&) {}
[[gnu::weak]] void wire_inductance(Console&) {}
[[gnu::weak]] void line_voltage_current(Console&) {}
[[gnu::weak]] void reflection_coefficient(Console&) {}

}  // namespace lines
