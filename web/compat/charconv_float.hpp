// The floating-point to_chars/from_chars that the C++ library of this toolchain does not have yet, for
// the two forms the number formats use: scientific with a precision, and scientific parsing. The C
// library's printf and strtod are exact here too, and the locale is always "C".
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_to_chars)
namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format, int precision) {
    const int n = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*e", precision, value);
    if (n < 0 || n >= last - first) return {last, errc::value_too_large};
    return {first + n, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, errc::result_out_of_range};  // the value is left as it was
    value = v;
    return {ptr, errc{}};
}

}  // namespace std
#endif
