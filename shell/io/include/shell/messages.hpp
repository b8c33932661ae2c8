// What the programs say outside their screens - --help, --version and the command-line errors - in
// the user's language (GNU gettext). The screens themselves are never translated.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Takes the message language from the environment (LC_ALL, LC_MESSAGES, LANG) and the output
// character set with it. Only LC_MESSAGES and LC_CTYPE change: numbers keep the C conventions.
void init_messages();
// Back to the C character type once the command line has been dealt with: each front-end sets the
// one it needs (the window's libraries want it untouched).
void messages_done();

// For a message put together after messages_done(): the user's character set while it lives, then
// the one that was in force before.
class UserCharset {
public:
    UserCharset();
    ~UserCharset();
    UserCharset(const UserCharset&) = delete;
    UserCharset& operator=(const UserCharset&) = delete;

private:
    std::string saved_ = "C";
};

// The translation of `msgid`, or `msgid` itself where there is none.
const char* tr(const char* msgid);

// Marks a text for translation where it is only stored; tr() translates it where it is used.
constexpr const char* N_(const char* msgid) { return msgid; }

// The message `fmt` with its "%s" replaced by `args` in turn, or "%N$s" by argument N where a
// translation needs another order; "%%" is "%". Anything else, and a "%s" without its argument, stays
// as it is, so that no catalogue can make it read past its arguments. The arguments come out as
// shown_text() shows them: a name the user gave cannot act on the terminal the message goes to.
std::string format_message(std::string_view fmt, std::initializer_list<std::string_view> args);

// `text` with its control characters made visible: "\n", "\r", "\t", "\e" for those, "?" for the
// other C0 controls, DEL and the C1 controls (U+0080..U+009F); everything else as it is.
std::string shown_text(std::string_view text);
