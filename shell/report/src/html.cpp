/*
 * Builds the report page as one string, with the style sheet and the plot pictures inside it.
 * report_html goes through the runs in order and writes for each the entries, the results, the
 * plots and then all pages in a folded section. Texts from the record pass through escaped before
 * they enter the markup, while pictures go in as base64 data.
 */
#include <cstdio>

#include "shell/report.hpp"

namespace {

std::string escaped(std::string_view s) {
    std::string out;
    // Each character is looked at once, so the '&' of an entity just written is not escaped again.
    // Quotes are included because picture puts its text inside an attribute.
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Three bytes make 24 bits and so four digits of 6 bits. The bound is written as i + 2 < size,
    // since size - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int k = 18; k >= 0; k -= 6) out += kDigits[(v >> k) & 63];
    }
    // One byte left gives two digits and "==", two bytes give three and "=". For the single byte
    // 0x4D, v is 0x4D0000: v >> 18 is 19, 'T', and (v >> 12) & 63 is 16, 'Q', so the result is
    // "TQ==".
    if (i + 1 == bytes.size()) {
        const unsigned v = bytes[i] << 16;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string rgb_css(std::uint32_t rgb) {
    // Room for '#', six digits and the closing NUL; the mask below keeps the number to six digits.
    char s[8];
    std::snprintf(s, sizeof s, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return s;
}

std::string picture(const PageShot& p, std::string_view alt) {
    return "<img class=\"plot\" width=\"640\" height=\"400\" alt=\"" + escaped(alt) + "\" src=\"data:image/png;base64," +
           base64(p.png) + "\">";
}

// The page in the screen's colours: runs of cells of one colour pair in one span.
std::string screen(const PageShot& p) {
    std::size_t rows = p.rows.size();
    // Rows are dropped only from the end of the page. A row of blanks on a coloured background is
    // still visible and counts as content.
    auto blank = [](const std::array<Cell, kCols>& row) {
        for (const Cell& c : row)
            if (c.ch != U' ' || (c.bg & 7) != 0) return false;
        return true;
    };
    while (rows > 0 && blank(p.rows[rows - 1])) --rows;
    std::string out = "<pre class=\"screen\">";
    for (std::size_t r = 0; r < rows; ++r) {
        const auto& row = p.rows[r];
        int c = 0;
        while (c < kCols) {
            const Cell& first = row[static_cast<std::size_t>(c)];
            const int fg = first.fg & 15, bg = first.bg & 7;
            std::string text;
            // The first cell always matches its own colours, so c moves on at least once and the
            // outer loop ends. A row of 30 grey cells followed by 50 yellow ones gives two spans.
            while (c < kCols && (row[static_cast<std::size_t>(c)].fg & 15) == fg &&
                   (row[static_cast<std::size_t>(c)].bg & 7) == bg) {
                text += utf8(row[static_cast<std::size_t>(c)].ch);
                ++c;
            }
            // Escaping comes after the cells are joined; it touches ASCII characters alone, so the
            // UTF-8 bytes of the text pass unchanged.
            out += "<span style=\"color:" + rgb_css(kTextRgb[static_cast<std::size_t>(fg)]) +
                   ";background:" + rgb_css(kTextRgb[static_cast<std::size_t>(bg)]) + "\">" + escaped(text) +
                   "</span>";
        }
        out += '\n';
    }
    out += "</pre>";
    return out;
}

// Of the two image-rendering lines a browser uses the last one it knows, so the order matters. The
// printed plot of 160 by 100 mm keeps the shape of 640 by 400. The raw string ends at the first
// parenthesis followed by a quote, so the style sheet must not contain that pair.
constexpr std::string_view kStyle = R"(
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; margin: 1.5em auto; padding: 0 1.5em; max-width: 60em;
       color: #000; background: #fff; }
h1 { font-size: 1.4em; margin-bottom: .2em; }
h2 { font-size: 1.15em; margin-top: 1.6em; border-bottom: 1px solid #888; }
h3 { font-size: 1em; }
p.about { margin-top: 0; color: #333; }
table { border-collapse: collapse; margin: .5em 0 1em; }
th, td { border: 1px solid #999; padding: .15em .6em; text-align: left; vertical-align: top; }
th { background: #eee; }
td.value { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; white-space: pre; }
figure { margin: .5em 0 1em; }
img.plot { width: 640px; height: 400px; image-rendering: crisp-edges; image-rendering: pixelated;
           border: 1px solid #888; }
pre.screen { font-family: "DejaVu Sans Mono", "Liberation Mono", "Courier New", monospace; font-size: 10pt;
             line-height: 1.2; background: #000; color: #AAAAAA; padding: .3em; display: inline-block;
             margin: .3em 0 1em; }
@page { size: A4; margin: 15mm; }
@media print {
  body { margin: 0; padding: 0; max-width: none; }
  table, tr, figure, img, pre.screen { break-inside: avoid; page-break-inside: avoid; }
  h2, h3 { break-after: avoid; page-break-after: avoid; }
  img.plot { width: 160mm; height: 100mm; }
}
)";

}  // namespace

// `style` affects the results only: entries are shown as they were typed, with whatever decimal
// sign the user chose.
std::string report_html(const SessionRecord& rec, ReportStyle style) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<title>" + escaped(rec.program) + ": отчёт, " + escaped(rec.when) + "</title>\n";
    out += "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
    out += "<h1>" + escaped(rec.program) + ": отчёт о расчётах</h1>\n";
    out += "<p class=\"about\">" + escaped(rec.version) + ", " + escaped(rec.when) + "</p>\n";
    int n = 0;
    for (const CalculatorRun& run : rec.runs) {
        ++n;
        out += "<section class=\"run\">\n<h2>" + std::to_string(n) + ". " + escaped(run.title) + "</h2>\n";
        if (!run.finished) out += "<p>Расчёт не закончен.</p>\n";
        if (!run.entries.empty()) {
            out += "<h3>Исходные данные</h3>\n<table class=\"entries\">\n<tr><th>Запрос</th><th>Ответ</th></tr>\n";
            for (const Entry& e : run.entries)
                out += "<tr><td>" + escaped(e.prompt) + "</td><td class=\"value\">" + escaped(e.answer) + "</td></tr>\n";
            out += "</table>\n";
        }
        if (!run.results.empty()) {
            out += "<h3>Результаты</h3>\n<table class=\"results\">\n<tr><th>Величина</th><th>Значение</th></tr>\n";
            for (const Result& r : run.results)
                out += "<tr><td>" + escaped(r.label) + "</td><td class=\"value\">" + escaped(shown_value(r, style)) +
                       "</td></tr>\n";
            out += "</table>\n";
        }
        int plots = 0;
        for (const PageShot& p : run.pages) {
            // Plots are shown here in the open and once more among the pages below, in their place
            // between the text screens. Pages without a picture are passed over and not counted,
            // so the numbers in the alt texts have no gaps.
            if (!p.plot || p.png.empty()) continue;
            ++plots;
            // The heading waits for the first plot, so a run with text pages alone gets no empty
            // section.
            if (plots == 1) out += "<h3>Графики</h3>\n";
            out += "<figure>" + picture(p, "график " + std::to_string(plots)) + "</figure>\n";
        }
        if (!run.pages.empty()) {
            out += "<details class=\"pages\">\n<summary>Экраны расчёта (" + std::to_string(run.pages.size()) +
                   ")</summary>\n";
            for (const PageShot& p : run.pages)
                out += p.plot ? "<figure>" + picture(p, "экран с графиком") + "</figure>\n" : screen(p) + "\n";
            out += "</details>\n";
        }
        out += "</section>\n";
    }
    // This is what the file says after ReportSession::start, which writes it before any calculator
    // has run.
    if (rec.runs.empty()) out += "<p>Ни один расчёт не был выполнен.</p>\n";
    out += "</body>\n</html>\n";
    return out;
}
