// A session as a report: what each calculator run asked, what was answered, the numbers it wrote and
// its pages. The recorder hears the dialogue (a DialogueListener) and sees the pages (through the
// device it wraps); report_html and results_csv make the files from what it kept.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/console.hpp"
#include "shell/device.hpp"
#include "shell/options.hpp"

struct PageShot {
    bool plot = false;
    std::vector<std::array<Cell, kCols>> rows;  // text pages: rows that scrolled off, then the screen
    std::vector<std::uint8_t> png;              // plot pages: the 320x200 picture
};

struct CalculatorRun {
    int line = 0;
    std::string title;
    std::vector<Entry> entries;
    std::vector<Result> results;
    std::string order;  // 'e' for the next entry, 'r' for the next result: the dialogue's order
    std::vector<PageShot> pages;
    bool finished = false;  // back at the menu (not ended by an error stop or the end of input)
};

struct SessionRecord {
    std::string program;  // "circuits"
    std::string version;  // "circuits 1.4.0"
    std::string when;     // "2026-12-25 21:46"
    std::vector<CalculatorRun> runs;
};

class Recorder : public DialogueListener {
public:
    explicit Recorder(SessionRecord& record) : rec_(record) {}
    // The machine whose pages belong to the runs (the console's).
    void watch(const Machine& m) { m_ = &m; }
    // Told when a run is back at the menu with its last page.
    std::function<void()> run_done;

    // What the device sees: a key wait (a plot is complete), a page done.
    void waiting(const Machine& m);
    void page_done(const Machine& m);
    // The session ends (the error stop, the end of input): the page on the screen is the last one.
    void finish();
    // The record as it stands, with the page on the screen if a run is under way (the session goes on).
    SessionRecord so_far() const;

    void calculator_started(int line, std::string_view title) override;
    void entry(const Entry& e) override;
    void result(const Result& r) override;
    void taken_back(int n) override;
    void calculator_ended(int line) override;

private:
    void shot(const Machine& m) { shot(m, rec_); }
    static void shot(const Machine& m, SessionRecord& to);

    SessionRecord& rec_;
    const Machine* m_ = nullptr;
    bool in_run_ = false;
    bool skip_page_ = false;   // the next page done is the menu's
    bool plot_taken_ = false;  // the plot on the screen has been kept
    // Where the run stood before each step heard (entries, list choices, key waits): going back
    // takes the run back to one of them.
    struct Mark {
        std::size_t entries, results, order;
    };
    std::vector<Mark> steps_;
};

// `inner`, with the recorder seeing its key waits, pages and the error stop.
std::unique_ptr<Device> with_recorder(std::unique_ptr<Device> inner, Recorder& rec);

struct ReportStyle {
    bool decimal_comma = false;  // numbers with a comma (tables of the report, CSV with ';')
};

// The report as one HTML file that needs nothing else: no script, no outside resource.
std::string report_html(const SessionRecord& rec, ReportStyle style);
// The entries and results of the session in the order of the dialogue: calculator, entry/result,
// label, value, imaginary part.
std::string results_csv(const SessionRecord& rec, ReportStyle style);

// A number text as a spreadsheet set to Russian reads it: the point becomes a comma.
std::string with_decimal_comma(std::string_view number);
// One CSV record (RFC 4180): fields quoted where needed, CRLF at the end.
std::string csv_record(const std::vector<std::string>& fields, char separator);
// The value of a result as the screen shows it: "1.5 +J* -2 Ом".
std::string shown_value(const Result& r, ReportStyle style);
// The 320x200 picture of a plot screen as PNG bytes.
std::vector<std::uint8_t> plot_png(const PlotScreen& p);

// Writes `bytes` to `path` through a file beside it renamed over it, so that a reader (or a session
// killed while writing) never finds half a file. Throws WriteFailed (File::Report).
void write_file_atomically(const std::string& path, std::string_view bytes);

// The report and results files of one interactive session, rewritten after each calculator run.
struct ReportFiles {
    std::string report;   // --report FILE.html
    std::string results;  // --results FILE.csv
    ReportStyle style;
};

class ReportSession {
public:
    ReportSession(std::string_view program, ReportFiles files);
    std::unique_ptr<Device> wrap(std::unique_ptr<Device> inner) { return with_recorder(std::move(inner), rec_); }
    // Writes the files once before the session starts, so that a name that cannot be written is told
    // before the screen is taken over: "" or what went wrong.
    std::string start();
    void attach(Console& con);
    // The session has ended: the run in progress and the files, a last time.
    void finish();
    void write();

private:
    ReportFiles files_;
    SessionRecord record_;
    Recorder rec_{record_};
};

// The report session --report and --results ask for (nullptr without them), its files written once
// already; a file that cannot be written: nullptr and `problem` says why.
std::unique_ptr<ReportSession> report_session(std::string_view program, const Options& opt, std::string& problem);

// "2026-12-25 21:46" in local time.
std::string local_date_time();
