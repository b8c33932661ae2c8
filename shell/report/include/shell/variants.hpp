// Variants: a recorded session replayed once for each row of a table, with the row's values typed at
// the prompts its header names. The replay answers the prompts as they come, by their texts, so a row
// whose values take the dialogue another way still finishes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/menu.hpp"
#include "shell/report.hpp"

// A session as the replay needs it: the calculators run, in order, and what was typed at each prompt.
struct RecordedEntry {
    std::string prompt;  // as the entry's row showed it, without "? " ("Введите f2=")
    std::string answer;
    bool choice = false;  // a line chosen from a selection list (prompt: the line's text)
};
struct RecordedRun {
    int line = 0;  // menu line 1-16
    std::string title;
    std::vector<RecordedEntry> entries;
};
using RecordedSession = std::vector<RecordedRun>;

// The session text read by --open until the session files have their own reader:
//   [3] Расчет порядков ФНЧ...        a calculator run: its menu line and title
//   Введите f2=? 10                   an entry: the prompt, "? ", the answer
//   > Сложение  Z1+Z2                 a line chosen from a selection list
// Blank lines and lines starting with '#' are skipped. nullopt with `error` ("line 4: ...").
std::optional<RecordedSession> read_session_text(std::string_view text, std::string& error);

// One value a variant gives: to every prompt whose name ends with `suffix`, or to the session's
// `index`-th entry (from 1).
struct VariantValue {
    std::string suffix;
    int index = 0;
    std::string value;
};

struct VariantRow {
    int line = 0;  // in the table's file
    std::string name;
    std::vector<VariantValue> values;
};

struct VariantTable {
    std::vector<VariantRow> rows;
    std::vector<std::string> errors;  // "line 3: ..."; rows and header cells with an error are left out
};

// The table (UTF-8, with or without a BOM; ',' or ';' between fields, found from the header row),
// checked against the session: every header cell must name an entry of it, every cell be a number.
VariantTable read_variants(std::string_view csv, const RecordedSession& session);

// Whether `prompt` is named by header cell `name`: the prompt's text before its last '=' ends with it.
bool prompt_named(std::string_view prompt, std::string_view name);

// The session replayed with one row's values. False (and `error`) when the replay did not finish.
bool replay_variant(const Program& p, const RecordedSession& session, const VariantRow& row, SessionRecord& out,
                    std::string& error);

// The variants table as one CSV: a row per variant, a column per result label.
std::string variants_csv(const std::vector<std::pair<std::string, SessionRecord>>& done, ReportStyle style);

struct VariantsJob {
    std::string table;    // --variants FILE.csv
    std::string session;  // --open SESSION
    std::string out_dir;  // --out DIR ("" : the current folder)
    std::string results;  // --results FILE.csv ("" : none)
    ReportStyle style;
};
// The whole run: messages on standard error, the exit status (0, 65 when a row or header could not be
// used, 66 when the table or session cannot be read, 74 when a file cannot be written).
int run_variants(const Program& p, const VariantsJob& job);
// The same for --variants, --open, --out, --results and --decimal-comma.
int run_variants(const Program& p, const Options& opt);
