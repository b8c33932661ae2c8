// Random sessions: a calculator, or a whole program from its menu, played by a student who types
// anything at all.
//
// Each session is a seeded script of answers (drawn from a grammar of numbers and non-numbers) and
// keys, played through the scripted front-end. A session may end only as the program may end: the
// calculator returns to the menu (plot screen left, background 0), the script runs out, a fault of
// the runtime (5, 6, 9 or 11) stops it, or (the whole program) "Выход" starts the launcher. At every wait the machine must hold a cursor on the screen and
// colours in range; no page may show a NaN or an infinity; and a calculator must not compute or redraw
// without end: a watchdog stops the session after a time limit, and a device call count catches a
// calculator that keeps redrawing without ever waiting for a key.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shell/console.hpp"
#include "shell/scripted.hpp"

namespace random_session {

using Calculator = void (*)(Console&);

// A calculator, or a whole program (its menu).
struct Entry {
    const char* name;
    Calculator calculator;
};

// ---------------------------------------------------------------------------------------------------
// The grammar

// splitmix64: the same scripts from the same seed on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    template <class T, std::size_t N>
    const T& pick(const T (&a)[N]) {
        return a[below(static_cast<int>(N))];
    }

private:
    std::uint64_t s_;
};

// One step of a script: a typed answer ended by Enter, text typed without Enter, or a single key.
struct Step {
    enum Kind { Answer, Type, Press } kind = Press;
    std::string text;
    Key key{};
};

inline std::string key_name(Key k) {
    struct Named {
        Key key;
        const char* name;
    };
    static const Named names[] = {
        {keys::Enter, "keys::Enter"}, {keys::Esc, "keys::Esc"},   {keys::Backspace, "keys::Backspace"},
        {keys::Tab, "keys::Tab"},     {keys::Up, "keys::Up"},     {keys::Down, "keys::Down"},
        {keys::Left, "keys::Left"},   {keys::Right, "keys::Right"}, {keys::Home, "keys::Home"},
        {keys::End, "keys::End"},     {keys::PgUp, "keys::PgUp"}, {keys::PgDn, "keys::PgDn"},
        {keys::Insert, "keys::Insert"}, {keys::Delete, "keys::Delete"},
    };
    for (const Named& n : names)
        if (n.key == k) return n.name;
    for (int f = 1; f <= 12; ++f)
        if (keys::F(f) == k) return "keys::F(" + std::to_string(f) + ")";
    if (!k.extended()) return "Key::chr(U'" + utf8(k.ch) + "')";
    return "Key::ext(" + std::to_string(k.scan) + ")";
}

// The script as code for a test: s.script.answer("1").key(keys::Down)...
inline std::string script_code(const std::vector<Step>& steps) {
    std::string s = "s.script";
    for (const Step& st : steps) {
        if (st.kind == Step::Answer) s += ".answer(\"" + st.text + "\")";
        else if (st.kind == Step::Type) s += ".type(\"" + st.text + "\")";
        else s += ".key(" + key_name(st.key) + ")";
    }
    return s + ";";
}

class Grammar {
public:
    explicit Grammar(std::uint64_t seed) : rng_(seed) {}

    // Three kinds of student: one who mostly answers sensibly, one who mixes, one who types anything.
    // Some start by moving through a selection list, as calculators with a list of operations need.
    std::vector<Step> script(int max_steps) {
        std::vector<Step> steps;
        if (rng_.below(100) < 35) {
            static const Key moves[] = {keys::Down, keys::Down, keys::Down, keys::Up,
                                        keys::Home, keys::PgUp, keys::End};
            for (int i = rng_.below(7); i >= 0; --i) steps.push_back(Step{Step::Press, "", rng_.pick(moves)});
            steps.push_back(Step{Step::Press, "", keys::Enter});
        }
        add_steps(steps, 1 + rng_.below(max_steps), rng_.below(3));
        return steps;
    }

    // A visit of the whole program: a few rounds of moving through the menu to some line and taking
    // that calculator through a dialogue.
    std::vector<Step> program_script(int max_rounds, int max_steps) {
        std::vector<Step> steps;
        const int style = rng_.below(3);
        for (int r = 1 + rng_.below(max_rounds); r > 0; --r) {
            const Key move = rng_.below(100) < 70 ? keys::Down : keys::Up;
            for (int i = rng_.below(17); i > 0; --i) steps.push_back(Step{Step::Press, "", move});
            if (rng_.below(100) < 10) steps.push_back(Step{Step::Press, "", rng_.below(2) ? keys::Home : keys::PgDn});
            steps.push_back(Step{Step::Press, "", keys::Enter});
            add_steps(steps, 1 + rng_.below(max_steps), style);
        }
        return steps;
    }

    void add_steps(std::vector<Step>& steps, int n, int style) {
        for (int i = 0; i < n; ++i) {
            if (rng_.below(100) >= (style == 0 ? 90 : 78)) {
                steps.push_back(Step{Step::Press, "", key()});
                continue;
            }
            if (rng_.below(100) < 6) {
                // typed, then taken back in part or in full, before the real answer
                static const Key edits[] = {keys::Backspace, keys::Left, keys::Esc, keys::Backspace};
                steps.push_back(Step{Step::Type, answer(), {}});
                steps.push_back(Step{Step::Press, "", rng_.pick(edits)});
            }
            const bool plain = style == 0 && rng_.below(100) < 75;
            steps.push_back(Step{Step::Answer, plain ? sensible() : style == 2 ? wild() : answer(), {}});
        }
    }

    std::string sensible() {
        static const char* const a[] = {"1", "1", "2", "2", "3", "3", "4", "5", "6", "10", "0.5", "1.5", "2.5", "50",
                                        "0.1", "0", "1E6", "1E9", "3E8", "0.0001", "1000"};
        return rng_.pick(a);
    }

    // Anything but the plain numbers.
    std::string wild() {
        for (;;) {
            std::string a = answer();
            if (a != "0" && a != "1") return a;
        }
    }

    std::string answer() {
        static const char* const whole[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "16", "20", "21",
                                            "25", "100"};
        static const char* const negative[] = {"-1", "-2", "-3", "-5", "-10", "-0", "-100"};
        static const char* const fraction[] = {"0.5",     ".25", "1.5",  "-0.5", "2.75",
                                               "0.001",   "-.1", "1E-3", "0.999", "3.14159"};
        static const char* const extreme[] = {"1E308",  "-1E308", "1E-308",  "1E306", "-1E306", "1E-306",
                                              "1E300",  "1E-300", "5E+200",  "1D100", "-1e-200", "1E309",
                                              "1E-320", "1E20",   "1E-20",   "123456789012345678",
                                              "9.99999999999999999E305"};
        static const char* const letters[] = {"abc", "x",  "E",   "e",   "D",        "абв", "Да", "Нет",
                                              "XYZ", "dE", "INF", "NaN", "Infinity", "y=5", "?",  "*"};
        static const char* const commas[] = {"1,2", "3,4,5", ",", "1,", ",5", "0,0", "2,-1", "1,5,1,5", "1 2"};
        static const char* const based[] = {"&H1F", "&HFFFF", "&O17", "&17", "&B101", "&", "&H", "&HFFFFFFFFFFFFFFF",
                                            "&B", "&H-1"};
        static const char* const odd[] = {"12abc", "5E", "+", "-", " 7 ", "1e", "1.2.3", "00000000000000000000001",
                                          "1234567890123456789", "  -  3", "7x", "1E+", "--1", "+-1", ".", "1..2",
                                          "0.0000000000000000000001"};
        const int r = rng_.below(100);
        if (r < 12) return "0";
        if (r < 28) return "1";
        if (r < 48) return rng_.pick(whole);
        if (r < 55) return rng_.pick(negative);
        if (r < 63) return rng_.pick(fraction);
        if (r < 72) return rng_.pick(extreme);
        if (r < 77) return rng_.pick(letters);
        if (r < 84) return "";
        if (r < 86) return long_line();
        if (r < 91) return rng_.pick(commas);
        if (r < 94) return rng_.pick(based);
        return rng_.pick(odd);
    }

    Key key() {
        static const Key any[] = {keys::Up,     keys::Down,   keys::Left,   keys::Right,     keys::Home,
                                  keys::End,    keys::PgUp,   keys::PgDn,   keys::Insert,    keys::Delete,
                                  keys::Esc,    keys::Tab,    keys::Backspace, Key::chr(U' '), Key::chr(U'5'),
                                  Key::chr(U'q'), Key::chr(U'Ж'), Key::ext(27), Key::ext(15)};
        const int r = rng_.below(100);
        if (r < 25) return keys::Enter;
        if (r < 40) return keys::F(1 + rng_.below(12));
        return rng_.pick(any);
    }

private:
    // More than the 255 characters a line holds: the rest is ignored.
    std::string long_line() {
        static const char* const pieces[] = {"9", "1", "0", ".", ",", "E", "-", "x", "й", " ", "7"};
        std::string s;
        const int n = 200 + rng_.below(200);
        for (int i = 0; i < n; ++i) s += rng_.pick(pieces);
        return s;
    }

    Rng rng_;
};

// ---------------------------------------------------------------------------------------------------
// Playing a script

// The calculator kept the device busy without ever waiting for a key.
struct Runaway {};

// The scripted front-end with the machine checked at every call.
class Probe : public Script {
public:
    static constexpr long kCallsWithoutKey = 200000;

    Key wait_key(const Machine& m) override {
        look(m, "key wait");
        calls_ = 0;
        return Script::wait_key(m);
    }
    void pause(const Machine& m, double seconds) override {
        look(m, "pause");
        busy();
        Script::pause(m, seconds);
    }
    void page_done(const Machine& m) override {
        look(m, "page");
        busy();
        Script::page_done(m);
        look_cells(m);
        look_text(pages.back(), "a page");
    }
    void show(const Machine& m) override {
        look(m, "show");
        busy();
        Script::show(m);
    }

    std::vector<std::string> problems;

    void look(const Machine& m, const char* where) {
        if (problems.size() > 5) return;
        if (m.row < 1 || m.row > kRows || m.col < 1 || m.col > m.width())
            problems.push_back(std::string("cursor off the screen at ") + where + ": row " + std::to_string(m.row) +
                               ", column " + std::to_string(m.col));
        if (m.fg < 0 || m.fg > 31 || m.bg < 0 || m.bg > 15)
            problems.push_back(std::string("colours out of range at ") + where + ": " + std::to_string(m.fg) + " on " +
                               std::to_string(m.bg));
    }
    void look_cells(const Machine& m) {
        if (problems.size() > 5) return;
        for (const Cell& c : m.cells) {
            const char32_t ch = c.ch;
            if (c.fg > 31 || c.bg > 15 || ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || ch > 0x10FFFF) {
                problems.push_back("a cell holds character " + std::to_string(static_cast<unsigned>(ch)) + " in " +
                                   std::to_string(c.fg) + " on " + std::to_string(c.bg));
                return;
            }
        }
    }
    void look_text(const std::string& text, const char* what) {
        // free format and pictures write digits only; a library's text of a NaN or an infinity is lower case
        for (const char* bad : {"nan", "inf"})
            if (text.find(bad) != std::string::npos)
                problems.push_back(std::string(what) + " shows \"" + bad + "\":\n" + text);
    }

private:
    void busy() {
        if (++calls_ > kCallsWithoutKey) throw Runaway{};
    }
    long calls_ = 0;
};

struct Played {
    End end = End::InputEnded;
    int code = 0;
    bool broken = false;  // no end the program has: a runaway, an exception of the wrong kind, a hang
    bool hung = false;
    std::vector<std::string> problems;
    std::string screen;
};

// One session: the same ends as Session::run, plus what the probe saw.
inline Played play_once(Calculator calc, const std::vector<Step>& steps) {
    Probe probe;
    Console con(probe);
    for (const Step& st : steps) {
        if (st.kind == Step::Answer) probe.answer(st.text);
        else if (st.kind == Step::Type) probe.type(st.text);
        else probe.key(st.key);
    }
    Played p;
    try {
        calc(con);
        p.end = End::Returned;
    } catch (const InputEnded&) {
        p.end = End::InputEnded;
    } catch (const Launched&) {
        p.end = End::Launched;
    } catch (const Fault& f) {
        con.error_stop(f.code);
        p.end = End::Fault;
        p.code = f.code;
    } catch (const Runaway&) {
        p.broken = true;
        p.problems.push_back("kept the screen busy for " + std::to_string(Probe::kCallsWithoutKey) +
                             " calls without waiting for a key");
    } catch (const std::exception& e) {
        p.broken = true;
        p.problems.push_back(std::string("exception: ") + e.what());
    } catch (...) {
        p.broken = true;
        p.problems.push_back("an unknown exception");
    }
    const Machine& m = con.machine();
    probe.look(m, "the end");
    probe.look_cells(m);
    p.screen = m.page_text();
    probe.look_text(p.screen, "the last screen");
    if (p.end == End::Returned) {
        if (m.mode != Mode::Text) p.problems.push_back("returned to the menu with the plot screen shown");
        if (m.bg != 0) p.problems.push_back("returned to the menu with background " + std::to_string(m.bg));
    }
    if (p.end == End::Fault && p.code != 5 && p.code != 6 && p.code != 9 && p.code != 11)
        p.problems.push_back("stopped with error " + std::to_string(p.code));

    p.problems.insert(p.problems.end(), probe.problems.begin(), probe.problems.end());
    return p;
}

// The session under a watchdog: a calculator that neither waits nor ends is reported as hung. Its
// thread cannot be stopped; it keeps what it uses and the process ends with it.
inline Played play(Calculator calc, const std::vector<Step>& steps, std::chrono::seconds limit) {
    auto result = std::make_shared<std::promise<Played>>();
    std::future<Played> f = result->get_future();
    std::thread([calc, steps, result] { result->set_value(play_once(calc, steps)); }).detach();
    if (f.wait_for(limit) == std::future_status::ready) return f.get();
    Played hung;
    hung.broken = hung.hung = true;
    hung.problems.push_back("no end after " + std::to_string(limit.count()) + " s");
    return hung;
}

// ---------------------------------------------------------------------------------------------------
// The tests

#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kSessions = 100;
inline constexpr int kProgramSessions = 100;
inline constexpr std::chrono::seconds kLimit{60};
#else
inline constexpr int kSessions = 500;
inline constexpr int kProgramSessions = 500;
inline constexpr std::chrono::seconds kLimit{10};
#endif
inline constexpr int kMaxSteps = 80;
inline constexpr int kMaxRounds = 6;

// RANDOM_SESSIONS=n plays n sessions per calculator and program instead.
inline int session_count(int normal) {
    if (const char* e = std::getenv("RANDOM_SESSIONS")) {
        const int n = std::atoi(e);
        if (n > 0) return n;
    }
    return normal;
}

// How the sessions ended.
struct Tally {
    int played = 0, returned = 0, ended = 0, launched = 0, broken = 0;
    bool hung = false;
    std::map<int, int> faults;

    void add(const Played& p) {
        ++played;
        hung = hung || p.hung;
        if (p.broken) ++broken;
        else if (p.end == End::Returned) ++returned;
        else if (p.end == End::Fault) ++faults[p.code];
        else if (p.end == End::Launched) ++launched;
        else ++ended;
    }
    void print(const char* name) const {
        std::string list;
        int total = 0;
        for (const auto& [code, n] : faults) {
            list.append(" ").append(std::to_string(code)).append(":").append(std::to_string(n));
            total += n;
        }
        const std::string codes = list.empty() ? "" : " (code:count" + list + ")";
        std::string exits;
        if (launched) exits.append(", ").append(std::to_string(launched)).append(" launcher");
        std::printf("%-26s %d sessions: %d returned, %d script ended%s, %d faults%s, %d broken%s\n", name, played,
                    returned, ended, exits.c_str(), total, codes.c_str(), broken, hung ? " (hung)" : "");
        testing::Test::RecordProperty("sessions", played);
        testing::Test::RecordProperty("returned", returned);
        testing::Test::RecordProperty("script_ended", ended);
        testing::Test::RecordProperty("launcher", launched);
        testing::Test::RecordProperty("faults", list.empty() ? std::string("none") : list.substr(1));
        testing::Test::RecordProperty("broken", broken);
    }
};

// Plays `sessions` scripts of `make` from consecutive seeds; `may_launch`: the script may reach
// "Выход". RANDOM_SESSION_SEED=s plays only the session of seed s and shows its script and last
// screen.
template <class Make>
void run_sessions(const Entry& c, std::uint64_t seed_base, int sessions, bool may_launch, Make make) {
    const auto report = [&](std::uint64_t seed, const std::vector<Step>& steps, Played p) {
        if (p.end == End::Launched && !may_launch) p.problems.push_back("started the launcher");
        if (p.end == End::Returned && may_launch) p.problems.push_back("the menu returned");
        if (p.problems.empty()) return false;
        std::string what;
        for (const auto& pr : p.problems) what += "  " + pr + "\n";
        ADD_FAILURE() << c.name << ", seed " << seed << ":\n"
                      << what << "script: " << script_code(steps) << "\nlast screen:\n"
                      << p.screen;
        return true;
    };
    if (const char* e = std::getenv("RANDOM_SESSION_SEED")) {
        const std::uint64_t seed = std::strtoull(e, nullptr, 10);
        const std::vector<Step> steps = make(Grammar(seed));
        const Played p = play(c.calculator, steps, kLimit);
        std::printf("%s, seed %llu: %s\n%s\n", c.name, static_cast<unsigned long long>(seed),
                    script_code(steps).c_str(), p.screen.c_str());
        report(seed, steps, p);
        return;
    }
    Tally t;
    int reported = 0;
    for (int i = 0; i < sessions; ++i) {
        const std::uint64_t seed = seed_base + static_cast<std::uint64_t>(i);
        const std::vector<Step> steps = make(Grammar(seed));
        const Played p = play(c.calculator, steps, kLimit);
        t.add(p);
        if (reported < 3 && report(seed, steps, p)) ++reported;
        if (p.hung) break;  // its thread still runs: the numbers after it would mean little
    }
    t.print(c.name);
}

inline void check_calculator(const Entry& c, std::uint64_t seed_base) {
    run_sessions(c, seed_base, session_count(kSessions), false,
                 [](Grammar g) { return g.script(kMaxSteps); });
}

// The whole program from its menu: calculators one after another on the same console, as a student
// uses them. It ends with the script, a fault, or "Выход".
inline void check_program(const Entry& menu, std::uint64_t seed_base) {
    run_sessions(menu, seed_base, session_count(kProgramSessions), true,
                 [](Grammar g) { return g.program_script(kMaxRounds, kMaxSteps); });
}

}  // namespace random_session
