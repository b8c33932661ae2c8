// Sessions of every circuits calculator saved and opened again.
#include "../support/session_round_trip.hpp"
#include "circuits/calculators.hpp"

// Runs the shared round-trip check once for each test parameter and requires a result above 10.
class CircuitsSessionFiles : public testing::TestWithParam<int> {};

TEST_P(CircuitsSessionFiles, OpenedSessionEndsOnTheScreenItWasSavedOn) {
    const int compared = session_round_trip::check(circuits::program(), GetParam(),
                                                   5'000'000ull * static_cast<unsigned>(GetParam()), 150);
    EXPECT_GT(compared, 10);
}

// Range excludes its end, so the parameters are 1 to 16.
INSTANTIATE_TEST_SUITE_P(MenuLine, CircuitsSessionFiles, testing::Range(1, 17));
