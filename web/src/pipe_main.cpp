// Pipe mode alone, for running the programs under node: keys from standard input, pages to standard
// output, exactly as the native pipe mode (the same device, console and calculators).
#include <cstdio>

#include "shell/run_main.hpp"
#include "shell/options.hpp"
#include "shell/pipe.hpp"
#include "shell/write_failure.hpp"

int run_main(const Program& p, int argc, char** argv) {
    const ParsedOptions parsed = parse_options(argc, argv);
    if (parsed.action == ParsedOptions::Action::Usage) {
        std::fputs(usage_text(p.name, parsed.error).c_str(), stderr);
        return kExitUsage;
    }
    PipeOptions pipe_opt;
    pipe_opt.png_dir = parsed.options.png_dir;
    std::unique_ptr<Device> dev = make_pipe_device(pipe_opt);
    Console con(*dev);
    try {
        try {
            run_menu(con, p);
        } catch (const Fault& f) {
            con.error_stop(f.code);
            return f.code;
        } catch (const InputEnded&) {
            dev->page_done(con.machine());
            return 0;
        }
    } catch (const WriteFailed& f) {
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(p.name.size()), p.name.data(),
                     write_failure_text(f).c_str());
        return kExitIoError;
    }
}
