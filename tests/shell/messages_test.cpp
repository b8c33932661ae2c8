// Filling in translated messages: whatever a catalogue holds, only the given arguments come out.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "shell/messages.hpp"

TEST(Messages, FormatTakesItsArgumentsInTurnOrByNumber) {
    struct Case {
        const char* fmt;
        std::initializer_list<std::string_view> args;
        const char* out;
    };
    const Case cases[] = {
        {"%s: unknown option '%s'", {"lines", "--x"}, "lines: unknown option '--x'"},
        {"%2$s <- %1$s", {"a", "b"}, "b <- a"},
        {"%1$s and %1$s", {"a"}, "a and a"},
        {"100%% of %s", {"it"}, "100% of it"},
        {"%s", {"%s %d %n"}, "%s %d %n"},  // an argument is never read as a format
        // what the arguments cannot fill stays as written
        {"%s and %s", {"one"}, "one and %s"},
        {"%3$s", {"a", "b"}, "%3$s"},
        {"%d %x %n %", {"a"}, "%d %x %n %"},
        {"%99999999999999999999$s", {"a"}, "%99999999999999999999$s"},
        {"", {"a"}, ""},
    };
    for (const Case& k : cases) EXPECT_EQ(format_message(k.fmt, k.args), k.out) << k.fmt;
}
