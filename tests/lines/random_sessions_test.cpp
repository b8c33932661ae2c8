// Every calculator of the program, played by random students (see tests/support/random_session.hpp).
#include "../support/random_session.hpp"
#include "lines/calculators.hpp"

namespace {

using random_session::Entry;

// The order is that of the menu lines, because the tests find an entry by its menu number less
// one.
const Entry kCalculators[] = {
    {"microstrip_analysis", lines::microstrip_analysis},
    {"microstrip_synthesis", lines::microstrip_synthesis},
    {"microstrip_wavelength", lines::microstrip_wavelength},
    {"coil_inductance", lines::coil_inductance},
    {"coil_turns", lines::coil_turns},
    {"input_impedance", lines::input_impedance},
    {"series_reversion", lines::series_reversion},
    {"coaxial_cable", lines::coaxial_cable},
    {"two_wire_line", lines::two_wire_line},
    {"reference_tables", lines::reference_tables},
    {"quarter_wave_transformer", lines::quarter_wave_transformer},
    {"stub_matching", lines::stub_matching},
    {"wave_parameters", lines::wave_parameters},
    {"wire_inductance", lines::wire_inductance},
    {"line_voltage_current", lines::line_voltage_current},
    {"reflection_coefficient", lines::reflection_coefficient},
};

// The parameter is the menu number, counted from 1.
class LinesRandomSessions : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(LinesRandomSessions, EndOnlyAsTheProgramMay) {
    const int n = GetParam();
    random_session::check_calculator(kCalculators[n - 1], 2'000'000ull * static_cast<unsigned>(n));
}

// Range leaves out its end, so this runs 1 to 16, one for each table entry. A new calculator needs
// both a table entry and a higher end; raising the end alone would index past the array.
INSTANTIATE_TEST_SUITE_P(MenuLine, LinesRandomSessions, testing::Range(1, 17),
                         [](const testing::TestParamInfo<int>& i) {
                             // Gives names such as 10_reference_tables.
                             return std::to_string(i.param) + "_" + kCalculators[i.param - 1].name;
                         });

TEST(LinesProgramSessions, MenuAndCalculatorsEndOnlyAsTheProgramMay) {
    random_session::check_program({"lines (menu)", [](Console& con) { run_menu(con, lines::program()); }},
                                  4'000'000ull);
}
