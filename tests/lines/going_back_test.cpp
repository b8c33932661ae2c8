// Going back in lines' calculators: a drawing's key wait before the entries and a second round.
#include "../support/going_back.hpp"
#include "lines/calculators.hpp"

namespace {

using going_back::keys_of;

const going_back::Case kCases[] = {
    {"coaxial_cable",
     lines::coaxial_cable,
     {keys_of({Key::chr(U'x')}), {"1"}, {"3"}, {"1E6"}, {"0.001"}, {"2"}, {"1"}, keys_of({Key::chr(U'x')}),
      {"2"}},
     {{1, "1.5"}, {5, "2E6"}, {7, "1.2"}}},
};

class LinesGoingBack : public testing::TestWithParam<going_back::Case> {};

}  // namespace

TEST_P(LinesGoingBack, SamePagesAsTypingTheChangedAnswer) { going_back::check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Calculators, LinesGoingBack, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<going_back::Case>& i) { return i.param.name; });
