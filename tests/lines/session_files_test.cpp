// Sessions of every lines calculator saved and opened again.
#include "../support/session_round_trip.hpp"
#include "lines/calculators.hpp"

class LinesSessionFiles : public testing::TestWithParam<int> {};

TEST_P(LinesSessionFiles, OpenedSessionEndsOnTheScreenItWasSavedOn) {
    const int compared = session_round_trip::check(lines::program(), GetParam(),
                                                   6'000'000ull * static_cast<unsigned>(GetParam()), 150);
    EXPECT_GT(compared, 10);
}

INSTANTIATE_TEST_SUITE_P(MenuLine, LinesSessionFiles, testing::Range(1, 17));
