// What the programs say outside their screens - --help, --version and the command-line errors - in
// the user's language (GNU gettext). The screens themselves are never translated.
#pragma once

#include <cstdio>
#include <string>

// Takes the message language from the environment (LC_ALL, LC_MESSAGES, LANG) and the output
// character set with it. Only LC_MESSAGES and LC_CTYPE change: numbers keep the C conventions.
void init_messages();
// Back to the C character type once the command line has been dealt with: each front-end sets the
// one it needs (the window's libraries want it untouched).
void messages_done();

// The translation of `msgid`, or `msgid` itself where there is none.
const char* tr(const char* msgid);

// Marks a text for translation where it is only stored; tr() translates it where it is used.
constexpr const char* N_(const char* msgid) { return msgid; }

// printf into a string: translated formats take their arguments in the order the translation gives
// ("%2$s"), so they cannot be put together from pieces.
template <typename... Args>
std::string format_message(const char* fmt, const Args&... args) {
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    if (n <= 0) return {};
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), fmt, args...);
    s.pop_back();
    return s;
}
