// The program: the command line, the front-end it chooses, the menu shell, and how the session ends
// (the error stop, the end of input, a failed write). run_main is the same in every build; what a
// build brings is its FrontEnd: the native programs the terminal, the window and the pipe, the node
// programs the pipe, the browser its page.
#pragma once

#include <memory>
#include <string>

#include "shell/console.hpp"
#include "shell/device.hpp"
#include "shell/menu.hpp"
#include "shell/options.hpp"

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // The device that shows the session (`pipe` set when it is the pipe mode's, whose last page is
    // written at the end of input). nullptr when there is none: the reason has been told, and
    // `status` is the program's exit status.
    virtual std::unique_ptr<Device> open(const Program& p, const Options& opt, bool& pipe, int& status) = 0;
    // The console is made, before the menu: the front-end may listen to the dialogue.
    virtual void attach(Console& con) { (void)con; }
    // The session is over. Both go here, unless the front-end keeps them for what still reads them
    // (the browser's page saves the last picture and the transcript after the program has ended).
    virtual void ended(std::unique_ptr<Console>& con, std::unique_ptr<Device>& dev) {
        con.reset();
        dev.reset();
    }
    // A write failed (told once the device has gone: the terminal is restored by then).
    virtual void write_failed(const Program& p, const std::string& why);
};

// The build's front-end: each build defines it once.
FrontEnd& front_end();

int run_main(const Program& p, int argc, char** argv);
