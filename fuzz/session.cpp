// A whole session of either program from its menu: the first byte picks the program, the rest are
// its keys, decoded as pipe mode decodes standard input. A session may end only as the program may:
// the keys run out, a fault of the runtime (5, 6, 9 or 11) stops it, or "Выход" starts the launcher.
// At every call the machine keeps its cursor on the screen and its colours in range, and no cell holds
// a control or bidi character. A calculator that keeps drawing or pausing without ever waiting for a
// key fails at once; one that computes without end is what libFuzzer's -timeout catches.
#include <cstdint>
#include <string_view>

#include "check.hpp"
#include "circuits/calculators.hpp"
#include "lines/calculators.hpp"
#include "shell/key_decoder.hpp"
#include "shell/menu.hpp"
#include "shell/scripted.hpp"

namespace {

// Device calls allowed between two key waits: far more than any calculator's longest table.
constexpr long kCallsWithoutKey = 20000;

class Budgeted final : public Script {
public:
    Key wait_key(const Machine& m) override {
        look(m);
        calls_ = 0;
        return Script::wait_key(m);
    }
    void pause(const Machine& m, double seconds) override {
        busy(m);
        Script::pause(m, seconds);
    }
    void page_done(const Machine& m) override {
        busy(m);
        look_cells(m);
        // the page texts would only pile up: nothing reads them here
    }
    void show(const Machine& m) override { busy(m); }

private:
    void busy(const Machine& m) {
        look(m);
        FUZZ_CHECK(++calls_ <= kCallsWithoutKey);  // drawing without end, never waiting for a key
    }
    static void look(const Machine& m) {
        FUZZ_CHECK(m.row >= 1 && m.row <= kRows && m.col >= 1 && m.col <= m.width());
        FUZZ_CHECK(m.fg >= 0 && m.fg <= 31 && m.bg >= 0 && m.bg <= 15);
    }
    static void look_cells(const Machine& m) {
        for (const Cell& c : m.cells) {
            const char32_t ch = c.ch;
            FUZZ_CHECK(c.fg <= 31 && c.bg <= 15);
            FUZZ_CHECK(ch >= 0x20 && !(ch >= 0x7F && ch < 0xA0) && ch <= 0x10FFFF);
            FUZZ_CHECK(!(ch >= 0x202A && ch <= 0x202E) && !(ch >= 0x2066 && ch <= 0x2069));
        }
    }
    long calls_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    const Program& p = (data[0] & 1) ? lines::program() : circuits::program();
    const std::vector<Key> keys =
        decode_keys(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    Budgeted dev;
    dev.pending.assign(keys.begin(), keys.end());
    Console con(dev);
    try {
        run_menu(con, p);
    } catch (const InputEnded&) {
    } catch (const Launched&) {
    } catch (const Fault& f) {
        FUZZ_CHECK(f.code == 5 || f.code == 6 || f.code == 9 || f.code == 11);
        con.error_stop(f.code);
    }
    return 0;
}
