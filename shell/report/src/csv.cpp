#include "shell/report.hpp"

std::string with_decimal_comma(std::string_view number) {
    std::string s(number);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

std::string csv_record(const std::vector<std::string>& fields, char separator) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        const std::string& f = fields[i];
        if (f.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) {
            line += f;
            continue;
        }
        line += '"';
        for (char c : f) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    line += "\r\n";
    return line;
}

namespace {

// An answer that is a plain number ("2.5", "-1e3") is written as one; anything else as typed.
bool plain_number(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    return true;
}

// A typed text that a spreadsheet would take for a formula ("=HYPERLINK(...)") is kept as text.
std::string as_text(const std::string& s) {
    if (!s.empty() && std::string_view("=+-@\t\r").find(s[0]) != std::string_view::npos) return "'" + s;
    return s;
}

}  // namespace

std::string shown_value(const Result& r, ReportStyle style) {
    auto num = [&](const std::string& t) { return style.decimal_comma ? with_decimal_comma(t) : t; };
    std::string s = num(r.text);
    if (r.im) s += " +J* " + num(r.im_text);
    if (!r.unit.empty()) s += " " + r.unit;
    return s;
}

std::string results_csv(const SessionRecord& rec, ReportStyle style) {
    const char sep = style.decimal_comma ? ';' : ',';
    auto num = [&](const std::string& t) { return style.decimal_comma ? with_decimal_comma(t) : t; };
    std::string out = csv_record({"calculator", "entry/result", "label", "value", "imaginary part"}, sep);
    for (const CalculatorRun& run : rec.runs) {
        for (const Entry& e : run.entries)
            out += csv_record({run.title, "entry", e.prompt, plain_number(e.answer) ? num(e.answer) : as_text(e.answer), ""},
                              sep);
        for (const Result& r : run.results)
            out += csv_record({run.title, "result", r.label, num(r.text), r.im ? num(r.im_text) : ""}, sep);
    }
    return out;
}
