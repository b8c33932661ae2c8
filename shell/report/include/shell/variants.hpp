// Variants: a recorded session replayed once for each row of a table, with the row's values typed at
// the prompts its header names. The replay answers the prompts as they come, by their texts, so a row
// whose values take the dialogue another way still finishes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/dialogue.hpp"
#include "shell/menu.hpp"
#include "shell/report.hpp"

// A session as the replay needs it: the calculators run, in order, and their steps.
struct RecordedEntry {
    Entry::Kind kind = Entry::Kind::Number;
    std::string prompt;  // an answer: its prompt without "? " ("Введите f2="); a list choice: the chosen
                         // line's text ("" when the file gives only its number)
    std::string answer;  // an answer: as typed; a list choice: the entry's number; a key wait: the key's name
    bool is_answer() const { return kind != Entry::Kind::Select && kind != Entry::Kind::Key; }
};
struct RecordedRun {
    int line = 0;  // menu line 1-16
    std::vector<RecordedEntry> entries;
};
using RecordedSession = std::vector<RecordedRun>;

// A session file of `program` as --save writes it (see session_file.hpp), steps taken back left out.
// nullopt with `error`: "not a session" or another program's name (as parse_session says), or
// "line N: ..." for a line that is not one of a session file.
std::optional<RecordedSession> read_session(std::string_view text, std::string_view program, std::string& error);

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
