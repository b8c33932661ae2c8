// Going back in circuits' calculators: loops, selection lists, tables and plots.
#include "../support/going_back.hpp"
#include "circuits/calculators.hpp"

namespace {

using going_back::keys_of;
using going_back::Move;

const going_back::Case kCases[] = {
    // two equations, each confirmed
    {"linear_systems",
     circuits::linear_systems,
     {{"0"}, {"2"}, {"1"}, {"2"}, {"3"}, {"1"}, {"4"}, {"5"}, {"6"}},
     {{1, "7"}, {5, "9"}, {9, "0.0"}}},
    // lists before, between and after the entries
    {"complex_numbers",
     circuits::complex_numbers,
     {keys_of({keys::Down, keys::Enter}), {"1"}, {"2"}, {"3"}, {"-4"}, keys_of({keys::Down, keys::Enter}),
      keys_of({keys::Down, keys::Down, keys::Down, keys::Enter}), {"1"}},
     {{1, "5"}, {3, "-2"}, {5, "7"}}},
    // the table, the plot with its pauses and its scale prompt
    {"resulting_voltage",
     circuits::resulting_voltage,
     {{"1"}, {"2"}, {"90"}, {"0"}, {"0"}, {"0"}, {"-1"}, {"1"}, {"1"}, {"3"}},
     {{1, "4"}, {5, "0.5"}, {10, "2"}}},
};

class CircuitsGoingBack : public testing::TestWithParam<going_back::Case> {};

}  // namespace

TEST_P(CircuitsGoingBack, SamePagesAsTypingTheChangedAnswer) { going_back::check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Calculators, CircuitsGoingBack, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<going_back::Case>& i) { return i.param.name; });
