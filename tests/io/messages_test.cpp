// Filling in translated messages: whatever a catalogue holds, only the given arguments come out.
#include <gtest/gtest.h>

#include <cerrno>

#include <initializer_list>
#include <string>
#include <string_view>

#include "shell/messages.hpp"
#include "shell/write_failure.hpp"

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
        // controls in an argument are shown, never sent: the format's own line break stays
        {"'%s'\n", {"a\nb\033[2J\r\t\a\x7f"}, "'a\\nb\\e[2J\\r\\t?" "?'\n"},
        {"%s", {"\u009b31m \u00a0 Выход"}, "?31m \u00a0 Выход"},  // C1 controls; other letters as they are
    };
    for (const Case& k : cases) EXPECT_EQ(format_message(k.fmt, k.args), k.out) << k.fmt;
}

// Each file a failed write names has a line of its own for the translations; in English every one
// reads "cannot write to FILE: REASON", whatever the name holds.
TEST(Messages, WriteFailureNamesTheFileAsGiven) {
    using File = WriteFailed::File;
    const struct {
        File file;
        const char* path;
        const char* out;
    } cases[] = {
        {File::StandardOutput, "", "cannot write to standard output: No space left on device"},
        {File::Log, "", "cannot write to the log file: No space left on device"},
        {File::Log, "/dev/full", "cannot write to the log file '/dev/full': No space left on device"},
        {File::Log, "100%s", "cannot write to the log file '100%s': No space left on device"},
        {File::Log, "'", "cannot write to the log file ''': No space left on device"},
        {File::Picture, "p/page-0003.png", "cannot write to the picture 'p/page-0003.png': No space left on device"},
    };
    for (const auto& k : cases) EXPECT_EQ(write_failure_text({k.file, k.path, ENOSPC}), k.out) << k.path;
    EXPECT_EQ(write_failure_text({File::StandardOutput, "", 0}), "cannot write to standard output: Input/output error");
}
