// The pipe's key decoder: bytes to keys, whatever the bytes are and however the reads split them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "shell/key_decoder.hpp"

namespace {

std::vector<Key> split_decode(std::string_view bytes, std::size_t at) {
    KeyDecoder d;
    std::vector<Key> out;
    d.feed(bytes.substr(0, at));
    while (auto k = d.next(false)) out.push_back(*k);
    d.feed(bytes.substr(at));
    while (auto k = d.next(true)) out.push_back(*k);
    return out;
}

}  // namespace

TEST(KeyDecoder, BytesBecomeKeys) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view bytes;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"\033[A\033OB\033[5~\033[24~\033[1;5C"sv, {keys::Up, keys::Down, keys::PgUp, keys::F(12), keys::Right}},
        {"1\r\n2\n\r"sv, {Key::chr(U'1'), keys::Enter, Key::chr(U'2'), keys::Enter, keys::Enter}},
        {"\r\r\n"sv, {keys::Enter, keys::Enter}},
        {"й\x7f\b"sv, {Key::chr(U'й'), keys::Backspace, keys::Backspace}},
        {"\033x\033"sv, {keys::Esc, Key::chr(U'x'), keys::Esc}},
        // a zero byte would read as the start of an extended key
        {"1\0\0002"sv, {Key::chr(U'1'), Key::chr(U'2')}},
        // not characters: an overlong CR, a surrogate, a value beyond U+10FFFF, a cut-off letter
        {"\xC0\x8D" "a\xED\xA0\x80" "b\xF4\x90\x80\x80" "c\xD0"sv, {Key::chr(U'a'), Key::chr(U'b'), Key::chr(U'c')}},
        // a letter cut short by the next key: the next key stays
        {"\xE2\x95" "1\xE2" "\r"sv, {Key::chr(U'1'), keys::Enter}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_keys(c.bytes), c.keys) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(KeyDecoder, ReadsEndingAnywhereGiveTheSameKeys) {
    // A read of a pipe may end between CR and LF, inside a sequence or inside a letter.
    for (std::string_view bytes : {"1\r\n\r\n2\r\n", "\033[24~й\033OP\r\n", "\033Ox\xD0\x92\xE2\x95\x94"}) {
        const std::vector<Key> whole = decode_keys(bytes);
        for (std::size_t at = 0; at <= bytes.size(); ++at)
            EXPECT_EQ(split_decode(bytes, at), whole)
                << testing::PrintToString(std::string(bytes)) << " split at " << at;
    }
}
