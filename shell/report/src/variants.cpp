/*
 * Reads the two inputs of a variants job: a recorded session and a CSV table of values to put into
 * it. read_session comes first, because read_variants checks each header cell against the
 * session's entries, by number ("#3") or by the end of a prompt. Table errors are collected, so
 * one pass reports problems from several rows, and only rows without a bad cell are returned.
 * prompt_named decides here whether a header fits, and during the replay which prompts get the
 * value.
 */
#include "shell/variants.hpp"

#include <algorithm>

#include "shell/messages.hpp"
#include "shell/session_file.hpp"

namespace {

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

struct Record {
    // The line where the record starts, for error messages; a record with quoted line breaks
    // covers several.
    int line = 0;
    std::vector<std::string> fields;
};

// RFC 4180 records; a quoted field may hold the separator, quotes ("") and line breaks.
std::vector<Record> csv_records(std::string_view s, char sep) {
    std::vector<Record> out;
    Record rec;
    std::string field;
    // any tells that the current record has begun, so its first character fixes the line number.
    bool quoted = false, any = false;
    int line = 1;
    rec.line = 1;
    auto end_record = [&] {
        rec.fields.push_back(std::move(field));
        field.clear();
        // Records with nothing but blanks are dropped, be it an empty line or a row of separators
        // such as ";;".
        bool blank = true;
        for (const std::string& f : rec.fields)
            if (!trimmed(f).empty()) blank = false;
        if (!blank) out.push_back(std::move(rec));
        // A dropped record still holds its fields, so rec is reset in both cases.
        rec = Record{};
        any = false;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quoted) {
            // A doubled quote stands for one: "a""b" in quotes reads as a"b. The second is skipped
            // so that it can't close the field.
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // Line breaks inside quotes count too, or the records after them would report the
                // wrong line.
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (!any) {
            rec.line = line;
            any = true;
        }
        // A quote opens a quoted field only when nothing but blanks came before it, and those
        // blanks are dropped. In the middle of a plain field, as in 5", it is an ordinary
        // character.
        if (c == '"' && trimmed(field).empty()) {
            field.clear();
            quoted = true;
        } else if (c == sep) {
            rec.fields.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            ++line;
            end_record();
        } else if (c != '\r') {
            // Carriage returns outside quotes are left out, so files with CRLF line ends read the
            // same.
            field += c;
        }
    }
    // Takes in a last record that has no line break after it.
    if (any || !field.empty()) end_record();
    return out;
}

// A header row with more ';' than ',' outside quotes is a table for spreadsheets set to Russian.
char separator_of(std::string_view s) {
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : s) {
        // A doubled quote flips the state twice and so changes nothing.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n') break;
        if (c == ',') ++commas;
        if (c == ';') ++semicolons;
    }
    // A tie, such as a header with a single column, gives the comma.
    return semicolons > commas ? ';' : ',';
}

// A number as an answer takes it: a sign, digits with at most one point, an exponent.
bool is_number(std::string_view s) {
    std::size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool point = false;
    for (; i < s.size(); ++i) {
        // A second point stops the loop and then fails the end check: "1.2.3" is refused, while
        // ".5" and "5." pass.
        if (s[i] >= '0' && s[i] <= '9') ++digits;
        else if (s[i] == '.' && !point) point = true;
        else break;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++exp;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
        if (exp == 0) return false;
    }
    return i == s.size();
}

std::string line_error(int line, const std::string& what) {
    return format_message(tr("line %s: %s"), {std::to_string(line), what});
}

}  // namespace

bool prompt_named(std::string_view prompt, std::string_view name) {
    // The name is compared with the end of the text before the last '='. The prompt "Length L=" is
    // matched by "L" and by "Length L". It is a plain tail comparison, so "L" also matches "AL=".
    const auto eq = prompt.rfind('=');
    const std::string before = trimmed(eq == std::string_view::npos ? prompt : prompt.substr(0, eq));
    const std::string n = trimmed(name);
    // An empty name would be the tail of every prompt, so it matches none.
    return !n.empty() && ends_with(before, n);
}

std::optional<RecordedSession> read_session(std::string_view text, std::string_view program, std::string& error) {
    std::string why;
    const SessionFile f = parse_session(text, program, why);
    if (!why.empty()) {
        error = why == "binary" ? "not a session" : why;
        return std::nullopt;
    }
    // a last line without its line break still counts when it is a step; anything else not read
    // would leave the rest of the session out
    const bool last_step_cut = f.cut_short && !f.at.empty() && !f.at.back().empty() &&
                               f.at.back().back().line == f.stopped_line;
    if (f.stopped_line != 0 && !last_step_cut) {
        error = line_error(f.stopped_line, tr("not a line of a session file"));
        return std::nullopt;
    }
    RecordedSession s;
    for (std::size_t r = 0; r < f.runs.size(); ++r) {
        RecordedRun run{f.runs[r].line, {}};
        for (std::size_t k = 0; k < f.runs[r].steps.size(); ++k) {
            const Entry& e = f.runs[r].steps[k];
            RecordedEntry x{e.kind, e.prompt, e.answer};
            if (e.kind == Entry::Kind::Select) {
                // "[list] N  text": the text after the number, which the file keeps for its reader
                const auto at = static_cast<std::size_t>(f.at[r][k].offset);
                // The offset counts bytes in the text given to parse_session, so the line has to
                // be cut from that same text.
                const std::size_t end = text.find('\n', at);
                std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
                line.remove_prefix(std::min(line.size(), std::string_view("[list] ").size()));
                const std::string rest = trimmed(line);
                const auto gap = rest.find(' ');
                // "3  Area" gives "Area". A lone "3" gives an empty prompt, which tells the replay
                // to choose by number instead of by text.
                x.prompt = gap == std::string::npos ? "" : trimmed(std::string_view(rest).substr(gap));
            }
            run.entries.push_back(std::move(x));
        }
        s.push_back(std::move(run));
    }
    return s;
}

VariantTable read_variants(std::string_view csv, const RecordedSession& session) {
    VariantTable t;
    // A byte order mark left in place would stick to the first header cell, and "variant" would
    // not be recognised.
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    const char sep = separator_of(csv);
    const std::vector<Record> records = csv_records(csv, sep);
    if (records.empty()) {
        t.errors.push_back(line_error(1, tr("the table has no header row")));
        return t;
    }
    const Record& head = records[0];
    std::size_t entries = 0;
    // Entries of all runs and kinds count, which is the numbering the replay uses for "#N".
    for (const RecordedRun& r : session) entries += r.entries.size();
    // the columns that name entries; -1: the variant's name
    std::vector<int> columns(head.fields.size(), -2);
    std::vector<VariantValue> named(head.fields.size());
    for (std::size_t c = 0; c < head.fields.size(); ++c) {
        const std::string h = trimmed(head.fields[c]);
        if (c == 0 && (h == "variant" || h == "вариант")) {
            columns[c] = -1;
            continue;
        }
        if (h.size() > 1 && h[0] == '#') {
            const std::string digits = h.substr(1);
            // The length limit keeps the number within the range of int. Anything that is not all
            // digits becomes 0 and is reported like a number past the end.
            const bool whole = digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 9;
            const long n = whole ? std::stol(digits) : 0;
            if (n >= 1 && static_cast<std::size_t>(n) <= entries) {
                named[c].index = static_cast<int>(n);
                columns[c] = 0;
            } else {
                t.errors.push_back(line_error(head.line, format_message(tr("'%s': the session has no such entry"), {h})));
            }
            continue;
        }
        bool found = false;
        // One fitting answer anywhere in the session is enough; the value then applies wherever
        // such a prompt comes up.
        for (const RecordedRun& r : session)
            for (const RecordedEntry& e : r.entries) found = found || (e.is_answer() && prompt_named(e.prompt, h));
        if (found) {
            named[c].suffix = h;
            columns[c] = 0;
        } else {
            t.errors.push_back(line_error(head.line, format_message(tr("'%s' names no entry of the session"), {h})));
        }
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        const Record& r = records[i];
        VariantRow row;
        row.line = r.line;
        // Without a name cell the variant is called by its place among the data records, from 1;
        // blank rows were dropped before and don't count.
        row.name = std::to_string(i);
        bool ok = true;
        for (std::size_t c = 0; c < r.fields.size() && ok; ++c) {
            const std::string cell = trimmed(r.fields[c]);
            if (c >= columns.size()) {
                // Empty cells past the header are let through, since spreadsheets often pad rows
                // with them.
                if (!cell.empty()) {
                    t.errors.push_back(line_error(r.line, tr("more cells than the header names")));
                    ok = false;
                }
                continue;
            }
            if (columns[c] == -1) {
                if (!cell.empty()) row.name = cell;
                continue;
            }
            // A column still at -2 had a bad header, already reported once, so its cells are
            // ignored. An empty cell adds no value, and the session's own answer stands.
            if (columns[c] != 0 || cell.empty()) continue;
            std::string v = cell;
            // In a ';' table "2,5" becomes "2.5". The cell itself is kept as typed for the error
            // message.
            if (sep == ';')
                for (char& ch : v)
                    if (ch == ',') ch = '.';
            if (!is_number(v)) {
                t.errors.push_back(line_error(r.line, format_message(tr("'%s' is not a number"), {cell})));
                ok = false;
                continue;
            }
            // Copies the column's index or suffix from the header and adds this row's value.
            VariantValue value = named[c];
            value.value = v;
            row.values.push_back(std::move(value));
        }
        // One bad cell drops the whole row, so no variant runs with only part of its values.
        if (ok) t.rows.push_back(std::move(row));
    }
    return t;
}
