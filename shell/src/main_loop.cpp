#include <unistd.h>

#include <cstring>
#include <string>

#include "shell/menu.hpp"
#include "shell/pipe.hpp"
#include "shell/terminal.hpp"

int run_main(const Program& p, int argc, char** argv) {
    PipeOptions pipe_opt;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) pipe_opt.png_dir = argv[++i];
    }
    const bool pipe = !::isatty(0);
    std::unique_ptr<Device> dev = pipe ? make_pipe_device(pipe_opt) : make_terminal_device();
    Console con(*dev);
    try {
        run_menu(con, p);
    } catch (const Fault& f) {
        con.error_stop(f.code);
        return f.code;
    } catch (const InputEnded&) {
        if (pipe) pipe_last_page(*dev, con.machine());
        return 0;
    }
}
