// The test front-end: keys queued up front, a virtual clock, and a wait that finds no key ends the run.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/console.hpp"
#include "shell/device.hpp"

class Script : public Device {
public:
    Script& key(Key k, int times = 1);
    Script& type(std::string_view utf8);
    Script& answer(std::string_view utf8);  // typed text, then Enter
    Script& answers(std::initializer_list<std::string_view> list);

    Key wait_key(const Machine& m) override;
    void pause(const Machine& m, double seconds) override;
    void page_done(const Machine& m) override;
    void exec(const Machine& m, const std::string& path) override;

    std::deque<Key> pending;
    std::vector<std::string> pages;   // every page left, as the pipe writes it
    std::vector<double> pauses;       // every pause, in seconds
    double clock = 0;
    int waits = 0;                    // key waits answered
    std::optional<std::string> launched;
};

// Thrown by the script's exec: the launcher would now run in place of the program.
struct Launched {};

enum class End { Returned, InputEnded, Fault, Launched };

struct Session {
    Script script;
    Console con{script};

    struct Result {
        End end;
        int code = 0;  // the fault code
    };
    // Runs `body` until it returns, the script runs out, a fault stops it (the error stop line is
    // written) or the launcher is started.
    Result run(const std::function<void(Console&)>& body);

    std::string row(int r) const { return con.machine().row_text(r); }
    Cell cell(int r, int c) const { return con.machine().cell(r, c); }
    std::string screen() const { return con.machine().page_text(); }
    // Every page left so far and the current one: for texts that were cleared or scrolled away.
    std::string transcript() const;
};
