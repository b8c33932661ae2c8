/*
 * Builds a session record from the events of a running program: calculator runs, their entries and
 * results, and a picture of each finished page. Entries and results arrive through the listener
 * calls, while the wrapping device reports key waits, page ends and error stops. Pages are copied
 * from the live machine, so a shot has to happen before the screen is cleared. The flags
 * plot_taken_ and skip_page_ keep a plot from being stored twice and a page from outside the run
 * from being stored at all.
 */
#include "shell/report.hpp"

#include <algorithm>

void Recorder::shot(const Machine& m, SessionRecord& to) {
    if (to.runs.empty()) return;
    PageShot p;
    if (m.mode == Mode::Plot) {
        p.plot = true;
        p.png = plot_png(m.plot);
    } else {
        // the rows of this page that scrolled off the top, then the screen
        const History& h = m.history;
        // Rows are numbered through h.first(), the number of the oldest row kept. With first() at
        // 10 and start at 12, rows[0] and rows[1] belong to earlier pages and are left out.
        for (std::size_t i = 0; i < h.rows.size(); ++i)
            if (h.first() + i >= h.start) p.rows.push_back(h.rows[i].cells);
        for (int r = 1; r <= kRows; ++r) {
            std::array<Cell, kCols> row;
            for (int c = 1; c <= kCols; ++c) row[static_cast<std::size_t>(c - 1)] = m.cell(r, c);
            p.rows.push_back(row);
        }
    }
    to.runs.back().pages.push_back(std::move(p));
}

SessionRecord Recorder::so_far() const {
    SessionRecord r = rec_;
    // The unfinished page goes into the copy only, so asking in the middle of a run does not
    // change what is recorded later.
    if (in_run_ && m_ != nullptr && m_->dirty && !(plot_taken_ && m_->mode == Mode::Plot)) shot(*m_, r);
    return r;
}

void Recorder::waiting(const Machine& m) {
    // A plot is stored at its first key wait; the flag stops later waits on the same plot from
    // adding it again.
    if (in_run_ && m.mode == Mode::Plot && !plot_taken_) {
        shot(m);
        plot_taken_ = true;
    }
}

void Recorder::page_done(const Machine& m) {
    // The flag is cleared even when the page is skipped, so it can't suppress the next page's
    // plot.
    const bool taken = plot_taken_;
    plot_taken_ = false;
    if (skip_page_) {
        skip_page_ = false;
        return;
    }
    if (in_run_ && !(taken && m.mode == Mode::Plot)) shot(m);
}

void Recorder::finish() {
    if (!in_run_ || m_ == nullptr) return;
    // Clearing in_run_ below makes a second call do nothing. Unlike calculator_ended, this leaves
    // the run's finished flag alone.
    if (m_->dirty && !(plot_taken_ && m_->mode == Mode::Plot)) shot(*m_);
    in_run_ = false;
    if (run_done) run_done();
}

void Recorder::calculator_started(int line, std::string_view title) {
    CalculatorRun run;
    run.line = line;
    run.title = std::string(title);
    rec_.runs.push_back(std::move(run));
    steps_.clear();
    in_run_ = true;
    plot_taken_ = false;
    // the menu's page is done when the calculator clears the screen
    skip_page_ = m_ != nullptr && m_->dirty;
}

void Recorder::entry(const Entry& e) {
    if (!in_run_) return;
    CalculatorRun& run = rec_.runs.back();
    // The mark holds the sizes before this entry. It is pushed for key waits too, so taken_back
    // counts them as steps although they add no entry.
    steps_.push_back(Mark{run.entries.size(), run.results.size(), run.order.size()});
    if (e.kind == Entry::Kind::Key) return;  // a key wait answers nothing the report shows
    run.entries.push_back(e);
    run.order += 'e';
}

void Recorder::taken_back(int n) {
    if (!in_run_ || n <= 0) return;
    // With 5 steps and n = 2, keep is 3, and steps_[3] holds the sizes from before the fourth
    // step. Cutting to them also drops results that came after that step. An n above the number of
    // steps takes back everything.
    const std::size_t keep = steps_.size() - std::min(steps_.size(), static_cast<std::size_t>(n));
    if (keep == steps_.size()) return;
    CalculatorRun& run = rec_.runs.back();
    const Mark m = steps_[keep];
    run.entries.resize(m.entries);
    run.results.resize(m.results);
    run.order.resize(m.order);
    steps_.resize(keep);
}

void Recorder::result(const Result& r) {
    if (!in_run_) return;
    rec_.runs.back().results.push_back(r);
    rec_.runs.back().order += 'r';
}

void Recorder::calculator_ended(int) {
    if (!in_run_) return;
    // the last page is still on the screen; the menu clears it next
    if (m_ != nullptr && m_->dirty) {
        if (!(plot_taken_ && m_->mode == Mode::Plot)) shot(*m_);
        skip_page_ = true;
    }
    plot_taken_ = false;
    in_run_ = false;
    rec_.runs.back().finished = true;
    if (run_done) run_done();
}

namespace {

class RecordingDevice final : public ForwardingDevice {
public:
    RecordingDevice(std::unique_ptr<Device> inner, Recorder& rec) : ForwardingDevice(std::move(inner)), rec_(rec) {}

    Key wait_key(const Machine& m) override {
        rec_.waiting(m);
        return ForwardingDevice::wait_key(m);
    }
    void page_done(const Machine& m) override {
        ForwardingDevice::page_done(m);
        rec_.page_done(m);
    }
    void error_stop(const Machine& m) override {
        // the front-end may end the program here
        rec_.finish();
        ForwardingDevice::error_stop(m);
    }

private:
    Recorder& rec_;
};

}  // namespace

std::unique_ptr<Device> with_recorder(std::unique_ptr<Device> inner, Recorder& rec) {
    return std::make_unique<RecordingDevice>(std::move(inner), rec);
}
