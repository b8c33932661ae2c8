// Pipe mode alone, for running the programs under node: keys from standard input, pages to standard
// output, exactly as the native pipe mode (the same run_main, device, console and calculators).
#include "shell/pipe.hpp"
#include "shell/run_main.hpp"

namespace {

class NodeFrontEnd final : public FrontEnd {
public:
    std::unique_ptr<Device> open(const Program&, const Options& opt, bool& pipe, int&) override {
        pipe = true;
        PipeOptions pipe_opt;
        pipe_opt.png_dir = opt.png_dir;
        return make_pipe_device(pipe_opt);
    }
};

}  // namespace

FrontEnd& front_end() {
    static NodeFrontEnd front;
    return front;
}
