/*
 * Turns a session record into CSV text and formats single values for it and for the HTML report.
 * results_csv walks each run in the order of its dialogue and passes every row through csv_record,
 * which does the quoting. The decimal comma and the ';' separator go together, so that "1,5" needs
 * no quotes.
 */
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
        // A field with the separator, a quote or a line break is quoted and its quotes doubled:
        // a"b becomes "a""b".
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
        std::size_t e = 0, r = 0;
        auto entry = [&](const Entry& x) {
            // plain_number is asked first: "-5" stays a number, where as_text would put an
            // apostrophe before its minus.
            out += csv_record({run.title, "entry", x.prompt, plain_number(x.answer) ? num(x.answer) : as_text(x.answer), ""},
                              sep);
        };
        auto result = [&](const Result& x) {
            out += csv_record({run.title, "result", x.label, num(x.text), x.im ? num(x.im_text) : ""}, sep);
        };
        // The order "ere" writes entry 0, result 0, entry 1. The bounds checks skip letters that
        // have no entry or result left to write.
        for (char c : run.order) {
            if (c == 'e' && e < run.entries.size()) entry(run.entries[e++]);
            if (c == 'r' && r < run.results.size()) result(run.results[r++]);
        }
        // a run put together by hand, without its order
        for (; e < run.entries.size(); ++e) entry(run.entries[e]);
        for (; r < run.results.size(); ++r) result(run.results[r]);
    }
    return out;
}
