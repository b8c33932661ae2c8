// Number texts: free format, number pictures and the conversion of typed answers.
//
// Both output forms start from the same 16 significant decimal digits of the number (rounded to
// nearest, ties to even, on the exact binary value); a picture rounds those digits again, in decimal,
// so that what a field shows agrees with what free format would have shown.
#include "shell/format.hpp"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "shell/real.hpp"

namespace {

// A number brought to 16 significant digits: d[0] d[1] ... d[n-1] times 10^(exp - n + 1).
struct Digits {
    bool neg = false;
    int n = 0;  // significant digits without trailing zeros; 0 for zero
    int exp = 0;  // decimal exponent of the first digit
    char d[16] = {};
};

Digits sixteen_digits(double x) {
    if (!std::isfinite(x)) fault(6);
    Digits r;
    // Zero, negative zero and the subnormals all read as zero, without a sign.
    if (!(std::fabs(x) >= DBL_MIN)) return r;
    // to_chars is exact and locale-independent: "d.ddddddddddddddde+XX".
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 15);
    const char* p = buf;
    if (*p == '-') {
        r.neg = true;
        ++p;
    }
    r.d[0] = *p++;
    ++p;  // the point
    for (int i = 1; i < 16; ++i) r.d[i] = *p++;
    ++p;  // 'e'
    const bool neg_exp = *p++ == '-';
    int e = 0;
    std::from_chars(p, res.ptr, e);
    r.exp = neg_exp ? -e : e;
    r.n = 16;
    while (r.n > 1 && r.d[r.n - 1] == '0') --r.n;
    return r;
}

std::string free_text(const Digits& v) {
    std::string s(1, v.neg ? '-' : ' ');
    if (v.n == 0) {
        s += "0 ";
        return s;
    }
    if (v.exp >= 0 && v.exp < 16 && v.n <= v.exp + 1) {
        // a whole number of at most 16 digits
        s.append(v.d, static_cast<std::size_t>(v.n));
        s.append(static_cast<std::size_t>(v.exp + 1 - v.n), '0');
    } else if (v.exp >= -1 && v.exp < 16) {
        // 0.1 <= |x| < 1E16, not whole: no "0" before the point
        const int whole = v.exp + 1;
        s.append(v.d, static_cast<std::size_t>(whole));
        s += '.';
        s.append(v.d + whole, static_cast<std::size_t>(v.n - whole));
    } else {
        s += v.d[0];
        if (v.n > 1) {
            s += '.';
            s.append(v.d + 1, static_cast<std::size_t>(v.n - 1));
        }
        s += 'E';
        s += v.exp < 0 ? '-' : '+';
        const int e = v.exp < 0 ? -v.exp : v.exp;
        s += static_cast<char>('0' + e / 100);
        s += static_cast<char>('0' + e / 10 % 10);
        s += static_cast<char>('0' + e % 10);
    }
    s += ' ';
    return s;
}

// Length of the UTF-8 character that starts with byte c.
std::size_t utf8_length(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string free_format(double x) { return free_text(sixteen_digits(x)); }

Picture::Picture(std::string_view p) {
    std::string lit;
    std::size_t i = 0;
    const auto hash_at = [&](std::size_t k) { return k < p.size() && p[k] == '#'; };
    while (i < p.size()) {
        const char c = p[i];
        if (c == '_') {
            ++i;
            if (i == p.size()) {  // nothing left to quote: the "_" stands for itself
                lit += '_';
                break;
            }
            const std::size_t len = std::min(utf8_length(static_cast<unsigned char>(p[i])), p.size() - i);
            lit.append(p.substr(i, len));
            i += len;
        } else if (c == '#' || (c == '.' && hash_at(i + 1))) {
            Field f;
            f.before = std::move(lit);
            lit.clear();
            while (hash_at(i)) {
                ++f.width;
                ++i;
            }
            // "." belongs to the field only when a "#" follows it; "##." is a field and a literal "."
            if (i < p.size() && p[i] == '.' && hash_at(i + 1)) {
                f.point = true;
                ++i;
                while (hash_at(i)) {
                    ++f.decimals;
                    ++i;
                }
            }
            fields_.push_back(std::move(f));
        } else {
            lit += c;
            ++i;
        }
    }
    tail_ = std::move(lit);
}

namespace {

// One numeric field: `width` places before the point, `decimals` after it (a point only if decimals).
std::string field_text(int width_places, int decimals, double x) {
    const Digits v = sixteen_digits(x);

    // The digits of |x| * 10^decimals, rounded half away from zero to a whole number.
    std::string n;
    if (v.n > 0) {
        const long shift = static_cast<long>(v.exp) - v.n + 1 + decimals;
        if (shift >= 0) {
            n.assign(v.d, static_cast<std::size_t>(v.n));
            n.append(static_cast<std::size_t>(shift), '0');
        } else if (v.n + shift >= 0) {
            const auto keep = static_cast<std::size_t>(v.n + shift);
            n.assign(v.d, keep);
            if (v.d[keep] >= '5') {
                std::size_t k = keep;
                while (k > 0 && n[k - 1] == '9') n[--k] = '0';
                if (k == 0) n.insert(n.begin(), '1');
                else ++n[k - 1];
            }
        }
        // else: the first digit lies below the first dropped place, the field shows 0
    }
    const auto dec = static_cast<std::size_t>(decimals);
    if (n.size() < dec) n.insert(0, dec - n.size(), '0');
    const std::string_view whole(n.data(), n.size() - dec);
    const std::string_view frac(n.data() + whole.size(), dec);

    const auto width = static_cast<std::size_t>(width_places);
    const std::size_t need = whole.size() + (v.neg ? 1 : 0);
    if (need > width) {
        // "%" and the free-format text, its sign place dropped only where it is a blank
        const std::string t = free_text(v);
        return "%" + (t[0] == ' ' ? t.substr(1) : t);
    }
    // A zero integer part shows as "0" where the field has room for it; a negative number in a
    // one-place field keeps its "-" instead ("#.##" with -0.5 is "-.50").
    const bool zero = whole.empty() && need < width;
    std::string s(width - need - (zero ? 1 : 0), ' ');
    if (v.neg) s += '-';
    if (zero) s += '0';
    s += whole;
    if (dec > 0) {
        s += '.';
        s += frac;
    }
    return s;
}

}  // namespace

std::string Picture::next(double x) {
    Parts p = next_parts(x);
    return p.before + p.field + p.after;
}

Picture::Parts Picture::next_parts(double x) {
    Parts p;
    // A picture without a field is only its text: every number writes that text and nothing else.
    if (fields_.empty()) {
        p.before = tail_;
        return p;
    }
    if (at_ == 0) p.before = fields_[0].before;
    p.field = field_text(fields_[at_].width, fields_[at_].decimals, x);
    ++at_;
    if (at_ < fields_.size()) {
        p.after = fields_[at_].before;
    } else {
        p.after = tail_;
        at_ = 0;
    }
    return p;
}

std::string picture_text(std::string_view pic, double x) { return Picture(pic).next(x); }

// ---------------------------------------------------------------------------------------------------
// Answers

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr long kMaxExponent = 324;   // the digits after the exponent letter
constexpr long kMaxDecimal = 306;    // |decimal exponent| of the value

// "&H1F", "&O17", "&17", "&B101": an unsigned whole number in base 16, 8 or 2. More than 2^53 (no
// longer exact in a double) reads as 0.
double read_based(std::string_view s, std::size_t& i) {
    ++i;  // '&'
    int base = 8;
    if (i < s.size()) {
        const char c = s[i];
        if (c == 'H' || c == 'h') base = 16;
        else if (c == 'O' || c == 'o') base = 8;
        else if (c == 'B' || c == 'b') base = 2;
        if (base != 8 || c == 'O' || c == 'o') ++i;
    }
    constexpr std::uint64_t limit = std::uint64_t{1} << 53;
    std::uint64_t v = 0;
    bool any = false, too_big = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (is_digit(c)) d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else break;
        if (d >= base) break;
        any = true;
        if (!too_big) {
            v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
            if (v > limit) too_big = true;
        }
    }
    if (!any || too_big) return 0.0;
    return static_cast<double>(v);
}

// One number from position i; i is left on the first character that does not belong to it.
double read_number(std::string_view s, std::size_t& i) {
    while (i < s.size() && is_space(s[i])) ++i;
    if (i < s.size() && s[i] == '&') return read_based(s, i);

    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    // Leading zeros carry no value; every digit from the first non-zero one on is kept, however many
    // there are, and the value is rounded to the nearest double from all of them.
    std::string mant;
    long frac_digits = 0;
    bool any_digit = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (is_digit(c)) {
            any_digit = true;
            if (point) ++frac_digits;
            if (mant.empty() && c == '0') continue;
            mant += c;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any_digit) return 0.0;

    long exp = 0;
    bool bad = false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        ++i;
        bool exp_neg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            exp_neg = s[i] == '-';
            ++i;
        }
        bool exp_digit = false;
        for (; i < s.size() && is_digit(s[i]); ++i) {
            exp_digit = true;
            if (exp <= kMaxExponent) exp = exp * 10 + (s[i] - '0');
        }
        if (!exp_digit || exp > kMaxExponent) bad = true;
        if (exp_neg) exp = -exp;
    }
    if (bad || mant.empty()) return 0.0;

    // value = mant * 10^(exp - frac_digits); the decimal exponent is that of the first digit
    const long scale = exp - frac_digits;
    const long decimal = scale + static_cast<long>(mant.size()) - 1;
    if (decimal < -kMaxDecimal || decimal > kMaxDecimal) return 0.0;

    // from_chars rounds correctly and ignores the locale
    std::string text = mant;
    text += 'e';
    text += std::to_string(scale);
    double v = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::scientific);
    return neg ? -v : v;
}

}  // namespace

std::vector<double> parse_answer(std::string_view line, int count) {
    std::vector<double> out;
    if (count <= 0) return out;
    out.reserve(static_cast<std::size_t>(count));
    std::size_t i = 0;
    for (int k = 0; k < count; ++k) {
        out.push_back(read_number(line, i));
        while (i < line.size() && is_space(line[i])) ++i;
        if (i < line.size() && line[i] == ',') ++i;
    }
    return out;
}

double parse_single_answer(std::string_view line) {
    // Many type a decimal comma; a prompt for one number has no use for a comma as a separator.
    const std::size_t comma = line.find(',');
    if (comma != std::string_view::npos && line.find(',', comma + 1) == std::string_view::npos &&
        comma + 1 < line.size() && is_digit(line[comma + 1])) {
        std::string dotted(line);
        dotted[comma] = '.';
        std::size_t i = 0;
        const double v = read_number(dotted, i);
        if (i > comma + 1) return v;  // the comma was read as the number's point
    }
    return parse_answer(line, 1)[0];
}
