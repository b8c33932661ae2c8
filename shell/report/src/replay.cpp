/*
 * Replays a recorded session once for each row of a variants table, with the row's values in place
 * of the recorded answers. run_variants reads both inputs, has replay_variant run the program for
 * each row, and writes an HTML report per variant and, if asked, one CSV of all results.
 * ReplayDevice is both the source of keys and a listener: the start and end of each calculator
 * tell it which recorded run to answer from, and the screen tells it what is being asked. The
 * recorder wraps that device and collects what the report shows.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "shell/messages.hpp"
#include "shell/options.hpp"
#include "shell/select_list.hpp"
#include "shell/variants.hpp"
#include "shell/write_failure.hpp"

namespace {

// More waits than this in one variant: the dialogue goes round without end (a check that re-asks
// what the session never answered).
constexpr int kMaxWaits = 20000;

// Thrown out of wait_key to unwind the whole program run; replay_variant turns it into an error
// for that row.
struct DoesNotFinish {};

// The keys of a variant: the menu line of each recorded run, then at each prompt the answer its text
// asks for - the row's value where the row names it, else what the session typed there.
class ReplayDevice final : public Device, public DialogueListener {
public:
    ReplayDevice(const RecordedSession& s, const VariantRow& row) : session_(s), row_(row) {}

    Key wait_key(const Machine& m) override {
        if (++waits_ > kMaxWaits) throw DoesNotFinish{};
        // Keys are planned only when the queue is empty, and every way through plan queues at
        // least one key, so front() is valid here.
        if (typed_.empty()) plan(m);
        const Key k = typed_.front();
        typed_.pop_front();
        return k;
    }
    void pause(const Machine&, double) override {}
    // Leaving for another program ends the replay as running out of input does: what was recorded
    // up to here is kept.
    void exec(const Machine&, const std::string&) override { throw InputEnded{}; }

    void calculator_started(int, std::string_view) override {
        in_run_ = true;
        // The program may start more calculators than the session holds, so run_ can be past the
        // end; its users check it before indexing.
        run_ = next_run_++;
        at_ = 0;
    }
    void calculator_ended(int) override {
        // Entries are numbered through the whole session. After a first run of 4 entries, offset_
        // is 4 and the second run's first entry is number 5.
        if (run_ < session_.size()) offset_ += session_[run_].entries.size();
        in_run_ = false;
    }

private:
    void plan(const Machine& m) {
        if (!in_run_) {
            if (next_run_ >= session_.size()) throw InputEnded{};
            // Home is line 1 of the menu
            typed_.push_back(keys::Home);
            for (int i = 1; i < session_[next_run_].line; ++i) typed_.push_back(keys::Down);
            typed_.push_back(keys::Enter);
            return;
        }
        const std::optional<std::string> prompt = prompt_at(m);
        // No prompt before the cursor means a selection list or a plain key wait, which choose
        // tells apart.
        if (!prompt) {
            const Key k = choose(m);
            typed_.push_front(k);  // before the keys it queued
            return;
        }
        downs_ = 0;
        for (char32_t c : from_utf8(answer_for(*prompt))) typed_.push_back(Key::chr(c));
        typed_.push_back(keys::Enter);
    }

    // A selection list with the session's next choice: Down until its line is highlighted, then Enter;
    // a choice the file gives only by number: Home, then Down to the entry of that number (the lists
    // number their entries from 1 down the screen, with 0 last), End for 0. Any other
    // wait for a key: the key the session pressed there, Enter when it has none.
    Key choose(const Machine& m) {
        const RecordedRun* run = run_ < session_.size() ? &session_[run_] : nullptr;
        const std::optional<std::string> lit = highlighted(m);
        if (!lit) {
            // Only the very next entry is looked at. If it is not a key press, it stays unused for
            // the prompt it belongs to.
            if (run != nullptr && at_ < run->entries.size() && run->entries[at_].kind == Entry::Kind::Key)
                return key_from_text(run->entries[at_++].answer);
            return keys::Enter;
        }
        std::optional<std::size_t> next;
        // Entries that lie before the next recorded choice are passed over; at_ moves past them
        // once the choice is used.
        for (std::size_t k = at_; run != nullptr && k < run->entries.size() && !next; ++k)
            if (run->entries[k].kind == Entry::Kind::Select) next = k;
        if (!next) return keys::Enter;
        const RecordedEntry& e = run->entries[*next];
        if (e.prompt.empty()) {
            at_ = *next + 1;
            int n = 0;
            const auto [end, ec] = std::from_chars(e.answer.data(), e.answer.data() + e.answer.size(), n);
            // The whole answer must be a number, so "3x" is refused and the highlighted line is
            // taken as it stands.
            if (ec != std::errc{} || end != e.answer.data() + e.answer.size() || n < 0 || n > kMaxDowns) return keys::Enter;
            // For 3 the queue gets Down, Down, Enter, and the Home returned below is put in front
            // of them. For 0 the loop adds nothing, and End goes before Enter.
            for (int i = 1; i < n; ++i) typed_.push_back(keys::Down);
            typed_.push_back(keys::Enter);
            return n == 0 ? keys::End : keys::Home;
        }
        // This is called once per key, comparing the line now lit with the recorded text. After
        // kMaxDowns steps without a match it takes whatever line is lit, so a text missing from
        // the list can't keep the replay going down for ever.
        if (*lit == e.prompt || downs_ >= kMaxDowns) {
            at_ = *next + 1;
            downs_ = 0;
            return keys::Enter;
        }
        ++downs_;
        return keys::Down;
    }

    // The text of the highlighted line of a selection list on the screen.
    static std::optional<std::string> highlighted(const Machine& m) {
        for (int r = 1; r <= kRows; ++r) {
            int lit = 0;
            for (int c = 1; c <= kCols; ++c) lit += m.cell(r, c).bg == kSelectedBg && m.cell(r, c).fg == kSelectFg;
            // Fewer than 8 cells in the selection colours do not count as a highlighted line. The
            // first row that passes wins.
            if (lit >= 8) return select_line_text(m.row_text(r));
        }
        return std::nullopt;
    }

    // The prompt the cursor stands after, as the console gives it to its listeners.
    static std::optional<std::string> prompt_at(const Machine& m) {
        const std::u32string u = from_utf8(m.row_text(m.row, false));
        // Columns count from 1, so col - 1 characters stand before the cursor. With a wrap pending
        // the last column is already written, and the full width counts.
        const std::size_t end = std::min<std::size_t>(u.size(), static_cast<std::size_t>(m.wrap_pending ? m.width() : m.col - 1));
        std::u32string before = u.substr(0, end);
        // The prompt has to end in "? " right at the cursor. With "X=? " in the first four columns
        // and the cursor in column 5, the result is "X=".
        if (before.size() < 2 || before.substr(before.size() - 2) != U"? ") return std::nullopt;
        before.resize(before.size() - 2);
        const auto first = before.find_first_not_of(U' ');
        std::string s;
        // A bare "? " is still a prompt, so it gives an empty string and not nullopt, which would
        // send plan to choose.
        if (first == std::u32string::npos) return s;
        for (std::size_t i = first; i <= before.find_last_not_of(U' '); ++i) s += utf8(before[i]);
        return s;
    }

    std::string answer_for(const std::string& prompt) {
        const RecordedRun* run = run_ < session_.size() ? &session_[run_] : nullptr;
        std::optional<std::size_t> found;
        if (run != nullptr) {
            // The search goes forward from at_ for the same prompt text, so prompts that come up
            // repeatedly get their recorded answers in turn. A match passes over the entries
            // before it; without one at_ stays, and later prompts can still find theirs.
            for (std::size_t k = at_; k < run->entries.size() && !found; ++k)
                if (run->entries[k].is_answer() && run->entries[k].prompt == prompt) found = k;
            if (found) at_ = *found + 1;
        }
        // Stays "0" when the run never recorded this prompt and the row has no value for it.
        std::string answer = "0";
        if (found) {
            answer = run->entries[*found].answer;
        } else if (run != nullptr) {
            // asked more often than in the session (another way round a loop): as it was answered last
            for (std::size_t k = 0; k < run->entries.size(); ++k)
                if (run->entries[k].is_answer() && run->entries[k].prompt == prompt) answer = run->entries[k].answer;
        }
        for (const VariantValue& v : row_.values) {
            // A numbered value replaces one recorded entry: with offset_ 4 and found 1 it is entry
            // 6. It needs a match in the session, while a value given by name applies each time
            // such a prompt comes up, recorded or not. If several values fit, the last in the row
            // wins.
            if (v.index > 0 && found && static_cast<std::size_t>(v.index) == offset_ + *found + 1) answer = v.value;
            if (v.index == 0 && prompt_named(prompt, v.suffix)) answer = v.value;
        }
        return answer;
    }

    // Both are references, so the session and the row must outlive the device.
    const RecordedSession& session_;
    const VariantRow& row_;
    std::deque<Key> typed_;
    // Counts over the whole variant and is not reset between runs.
    int waits_ = 0;
    int downs_ = 0;  // Down keys given to the selection list on the screen
    static constexpr int kMaxDowns = 64;
    bool in_run_ = false;
    std::size_t next_run_ = 0, run_ = 0;
    std::size_t at_ = 0;      // the next recorded entry of the run
    std::size_t offset_ = 0;  // the recorded entries of the runs before
};

// The replay device, seen through the recorder (which owns what it wraps).
class Borrowed final : public Device {
public:
    // with_recorder takes ownership of its device, but the replay device is a local of
    // replay_variant that also serves as listener. This wrapper can be destroyed without touching
    // it.
    explicit Borrowed(Device& d) : d_(d) {}
    Key wait_key(const Machine& m) override { return d_.wait_key(m); }
    void pause(const Machine& m, double s) override { d_.pause(m, s); }
    void exec(const Machine& m, const std::string& path) override { d_.exec(m, path); }

private:
    Device& d_;
};

std::optional<std::string> read_whole(const std::string& path) {
    // Only a failed open gives nullopt; an empty file comes back as an empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A name that stays one file inside --out.
std::string file_name(std::string_view name) {
    std::string s;
    // For example "a/b" becomes "a_b", so a variant's name can't lead into another directory.
    for (char c : name) s += (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 32) ? '_' : c;
    // An empty name becomes "_" and ".." becomes "_..", so the result is neither empty nor a
    // hidden or special directory name.
    if (s.empty() || s[0] == '.') s.insert(0, "_");
    return s;
}

}  // namespace

// Returns false, with error set, only when the dialogue goes past the wait limit. A fault in the
// program or the end of the recorded input still counts as a replayed variant.
bool replay_variant(const Program& p, const RecordedSession& session, const VariantRow& row, SessionRecord& out,
                    std::string& error) {
    ReplayDevice replay(session, row);
    Recorder rec(out);
    std::unique_ptr<Device> dev = with_recorder(std::make_unique<Borrowed>(replay), rec);
    Console con(*dev);
    // The device needs the recorder and the console needs the device, so the console's machine can
    // be handed to the recorder only now.
    rec.watch(con.machine());
    con.listen(replay);
    con.listen(rec);
    try {
        run_menu(con, p);
    } catch (const InputEnded&) {
    } catch (const Fault& f) {
        con.error_stop(f.code);
    } catch (const DoesNotFinish&) {
        error = tr("the dialogue does not finish with these values");
        return false;
    }
    // An exception may have left a run open with its last page still on the screen; this stores
    // that page. It does nothing if the run ended normally.
    rec.finish();
    return true;
}

// Gives one record per variant and one column per result label, in the order the labels first turn
// up in any variant.
std::string variants_csv(const std::vector<std::pair<std::string, SessionRecord>>& done, ReportStyle style) {
    // With decimal commas in the numbers, the fields need another separator.
    const char sep = style.decimal_comma ? ';' : ',';
    auto num = [&](const std::string& t) { return style.decimal_comma ? with_decimal_comma(t) : t; };
    std::vector<std::string> columns;
    std::vector<std::map<std::string, std::string>> rows;
    for (const auto& [name, rec] : done) {
        std::map<std::string, std::string> row;
        std::map<std::string, int> seen;
        auto put = [&](std::string column, const std::string& value) {
            // Counted under the plain label, before the number is added: two results "X" in one
            // variant go to "X" and "X (2)", and so line up with the same repeats in other
            // variants.
            const int n = ++seen[column];
            if (n > 1) column += " (" + std::to_string(n) + ")";
            if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
            row[column] = value;
        };
        for (const CalculatorRun& run : rec.runs)
            for (const Result& r : run.results) {
                const std::string label = r.label.empty() ? "#" : r.label;
                put(label, num(r.text));
                if (r.im) put(label + " Im", num(r.im_text));
            }
        rows.push_back(std::move(row));
    }
    std::vector<std::string> head{"variant"};
    head.insert(head.end(), columns.begin(), columns.end());
    std::string out = csv_record(head, sep);
    for (std::size_t i = 0; i < done.size(); ++i) {
        std::vector<std::string> fields{done[i].first};
        for (const std::string& c : columns) {
            const auto it = rows[i].find(c);
            // A variant that never gave this result gets an empty cell, which keeps the columns
            // aligned.
            fields.push_back(it == rows[i].end() ? "" : it->second);
        }
        out += csv_record(fields, sep);
    }
    return out;
}

// Returns 0 when all rows went through, 66 when an input can't be read, 65 for bad content and an
// I/O status when writing fails. Bad table rows only set the status; the good ones are still run.
int run_variants(const Program& p, const VariantsJob& job) {
    const std::string program(p.name);
    auto say = [&](const std::string& what) { std::fprintf(stderr, "%s: %s\n", program.c_str(), what.c_str()); };
    const std::optional<std::string> session_text = read_whole(job.session);
    if (!session_text) {
        say(job.session + ": " + std::strerror(errno));
        return 66;
    }
    std::string error;
    const std::optional<RecordedSession> session = read_session(*session_text, program, error);
    if (!session) {
        if (error.rfind("line ", 0) == 0)
            say(job.session + ": " + error);
        else if (error == "not a session")
            std::fputs(format_message(tr("%s: '%s' is not a session file of %s\n"), {program, job.session, program}).c_str(), stderr);
        else
            std::fputs(format_message(tr("%s: '%s' is a session of %s, not of %s\n"), {program, job.session, error, program}).c_str(), stderr);
        return 65;
    }
    const std::optional<std::string> table_text = read_whole(job.table);
    if (!table_text) {
        say(job.table + ": " + std::strerror(errno));
        return 66;
    }
    const VariantTable table = read_variants(*table_text, *session);
    int status = table.errors.empty() ? 0 : 65;
    for (const std::string& e : table.errors) say(job.table + ": " + e);
    const std::string dir = job.out_dir.empty() ? "." : job.out_dir;
    // An existing directory is fine, so a job can be repeated into the same place. Only the last
    // part of the path is created.
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        say(dir + ": " + std::strerror(errno));
        return 74;
    }
    // The progress line is rewritten in place with a carriage return, which makes sense only on a
    // terminal.
    const bool progress = ::isatty(2) != 0;
    std::vector<std::pair<std::string, SessionRecord>> done;
    std::map<std::string, int> files;  // a name given twice: the second report is NAME-2.html
    try {
        const std::string when = local_date_time();
        const std::string v = version_text(p.name);
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            const VariantRow& row = table.rows[i];
            if (progress) std::fprintf(stderr, "\rвариант %zu из %zu", i + 1, table.rows.size());
            SessionRecord rec;
            rec.program = program;
            // Only the first line of the version text is used; the variant's name is added so that
            // each report tells which one it is.
            rec.version = v.substr(0, v.find('\n')) + ", вариант " + row.name;
            rec.when = when;
            if (!replay_variant(p, *session, row, rec, error)) {
                if (progress) std::fputc('\n', stderr);
                say(job.table + ": " + format_message(tr("line %s: %s"), {std::to_string(row.line), error}));
                status = 65;
                // A row that fails here gets no report and no line in the results table.
                continue;
            }
            std::string file = file_name(row.name);
            if (const int n = ++files[file]; n > 1) file += "-" + std::to_string(n);
            write_file_atomically(dir + "/" + file + ".html", report_html(rec, job.style));
            // The record is moved away here, so the report has to be written first.
            done.emplace_back(row.name, std::move(rec));
        }
        if (progress && !table.rows.empty()) std::fputc('\n', stderr);
        // Written last because the columns depend on the results of all variants.
        if (!job.results.empty()) write_file_atomically(job.results, variants_csv(done, job.style));
    } catch (const WriteFailed& f) {
        // A failed write ends the job; the remaining variants are not run.
        say(write_failure_text(f));
        return kExitIoError;
    }
    return status;
}

int run_variants(const Program& p, const Options& opt) {
    return run_variants(p, VariantsJob{opt.variants_file, opt.open_file, opt.out_dir, opt.results_file,
                                       ReportStyle{opt.decimal_comma}});
}
