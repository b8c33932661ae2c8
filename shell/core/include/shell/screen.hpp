// The machine model: the 80x25 text screen and the 320x200 plot screen that the front-ends show.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "shell/utf8.hpp"

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kPlotW = 320;
inline constexpr int kPlotH = 200;
inline constexpr int kPlotCols = 40;  // the plot screen's 8x8 text grid: 40 columns by 25 rows

struct Cell {
    char32_t ch = U' ';
    std::uint8_t fg = 7;  // 0-31; 16-31 blink
    std::uint8_t bg = 0;  // 0-15; only the low three bits show
    bool operator==(const Cell&) const = default;
};

enum class Mode { Text, Plot };

struct PlotScreen {
    std::array<std::uint8_t, kPlotW * kPlotH> px{};  // colours 0-3
    int background = 0;                              // 0-15 of the text palette
    int palette = 1;                                 // 0: green/red/brown, 1: cyan/magenta/white
    bool default_palette = true;                     // black with cyan/red/white until plot colours
    // The window: logical coordinates mapped onto the pixels, y upward. Without one, coordinates are
    // pixels.
    bool window = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double cursor_x = 160, cursor_y = 100;           // the graphics cursor: the last point drawn
    std::uint8_t& at(int x, int y) { return px[static_cast<std::size_t>(y * kPlotW + x)]; }
    std::uint8_t at(int x, int y) const { return px[static_cast<std::size_t>(y * kPlotW + x)]; }
};

// The 16 colours of the text palette as RGB (brown as dark yellow).
inline constexpr std::array<std::uint32_t, 16> kTextRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The text colour number (0-15) that plot colour c (0-3) shows as.
int plot_colour(const PlotScreen& p, int c);

// The rows that scrolled off the top of the screen, oldest first: what the user saw stays there until
// the program clears the screen. Bounded: past kLimit rows the oldest go.
struct History {
    static constexpr std::size_t kLimit = 10000;
    struct Row {
        std::array<Cell, kCols> cells{};
        int width = kCols;               // 40 for a row of the plot screen's text grid
        std::vector<std::uint8_t> band;  // on the plot screen: the row's 8 pixel lines
        std::string text() const;        // as UTF-8, trailing blanks removed
    };
    // The rows kept, in a ring of slots: a row is written once, into its slot, and stays there until
    // the slot is taken again (after a clear, or by the row kLimit rows later). Slots are never
    // moved, so that a scroll costs the same however much is kept.
    class Ring {
    public:
        Ring() = default;
        Ring(const Ring& other) { *this = other; }
        Ring& operator=(const Ring& other);
        Ring(Ring&& other) noexcept { *this = std::move(other); }
        Ring& operator=(Ring&& other) noexcept {
            slots_ = std::move(other.slots_);
            head_ = std::exchange(other.head_, 0);
            size_ = std::exchange(other.size_, 0);
            other.slots_.clear();
            return *this;
        }

        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        const Row& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
        const Row& front() const { return (*this)[0]; }
        const Row& back() const { return (*this)[size_ - 1]; }
        void clear() {
            head_ = 0;
            size_ = 0;
        }
        // The slot of a new newest row, as it was last written: the caller writes all of it. The
        // oldest row goes where kLimit are kept.
        Row& add();

    private:
        std::deque<Row> slots_;  // grows up to kLimit; a deque keeps its elements where they are
        std::size_t head_ = 0;   // the slot of the oldest row
        std::size_t size_ = 0;
    };
    Ring rows;
    std::uint64_t end = 0;    // rows scrolled off since the program started: the number after the newest
    std::uint64_t start = 0;  // `end` when the screen was last cleared; older rows were another page's
    std::uint64_t first() const { return end - rows.size(); }  // the number of the oldest row kept
    // The slot of the row that scrolls off now, to be written whole.
    Row& add() {
        ++end;
        return rows.add();
    }
    void push(Row row) { add() = std::move(row); }
    void clear() {
        rows.clear();
        start = end;
    }
};

struct Machine {
    std::array<Cell, kRows * kCols> cells{};
    int row = 1, col = 1;       // the cursor, counted from 1
    bool wrap_pending = false;  // the last write filled the row's last column
    int fg = 7, bg = 0;         // current colours
    Mode mode = Mode::Text;
    PlotScreen plot;
    bool dirty = false;         // something was written since the page was last cleared
    History history;

    Cell& cell(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * kCols + (c - 1))]; }
    const Cell& cell(int r, int c) const {
        return cells[static_cast<std::size_t>((r - 1) * kCols + (c - 1))];
    }
    int width() const { return mode == Mode::Plot ? kPlotCols : kCols; }
    // Row r (1-25) as UTF-8, `trim` removes trailing blanks.
    std::string row_text(int r, bool trim = true) const;
    // The page as the pipe mode writes it: 25 trimmed lines (plot pages: the text grid).
    std::string page_text() const;
};

// The screen as a copy of its text: the trimmed rows, one line each, without the blank rows at the
// end and without a final line break.
std::string screen_text(const Machine& m);

