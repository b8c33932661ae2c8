// Any byte stream from the terminal while its answers are due: the reader gives back the same keys
// and takes out the same answers whichever way the bytes are split into reads, never more bytes than
// came, and bytes without ESC all come back as they are.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.hpp"
#include "shell/term_graphics.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t split = data[0] % size;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    term::ReplyReader whole;
    const std::string keys = whole.feed(bytes) + whole.flush();
    FUZZ_CHECK(keys.size() <= bytes.size());
    if (bytes.find('\x1b') == std::string_view::npos) FUZZ_CHECK(keys == bytes);

    term::ReplyReader parts;
    std::string keys2 = parts.feed(bytes.substr(0, split));
    keys2 += parts.feed(bytes.substr(std::min(split, bytes.size())));
    keys2 += parts.flush();
    FUZZ_CHECK(keys2 == keys);
    const term::TerminalReport &a = whole.report(), &b = parts.report();
    FUZZ_CHECK(a.done == b.done && a.sixel == b.sixel && a.kitty == b.kitty && a.kitty_file == b.kitty_file);
    FUZZ_CHECK(a.cell_w == b.cell_w && a.cell_h == b.cell_h && a.win_w == b.win_w && a.win_h == b.win_h);
    FUZZ_CHECK(a.cell_w >= 0 && a.cell_h >= 0 && a.win_w >= 0 && a.win_h >= 0);
    return 0;
}
