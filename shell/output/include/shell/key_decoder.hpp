// Terminal input bytes to keys: UTF-8 characters, CR/LF as Enter, DEL/BS as Backspace, and the escape
// sequences of common terminals as extended keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/device.hpp"

class KeyDecoder {
public:
    void feed(std::string_view bytes) { buf_ += bytes; }
    // The next complete key, if one is there. A lone ESC waits for more bytes unless `final` says
    // that no more are coming (end of input, or the escape time-out has passed).
    std::optional<Key> next(bool final = false);
    bool empty() const { return buf_.empty(); }

private:
    std::string buf_;
    bool after_cr_ = false;  // the last key was a CR: an LF right after it, in any later read, is part of it
};

// All keys of a finished byte string.
std::vector<Key> decode_keys(std::string_view bytes);
