/*
 * Runs a session over plain file descriptors: wait_key turns input bytes into keys, and page_done
 * writes the finished page as text, then its picture if a directory is set. An error stop ends the
 * page the same way, and pauses take no time.
 */
#include "shell/pipe.hpp"

#include <unistd.h>

#include <cerrno>

#include "shell/key_decoder.hpp"
#include "shell/page_pictures.hpp"
#include "shell/process.hpp"
#include "shell/transcript.hpp"
#include "shell/write_failure.hpp"

namespace {

class PipeDevice : public Device {
public:
    // pictures_ copies the directory from opt_, as o has been moved from by then; opt_ must stay
    // declared before it.
    PipeDevice(PipeOptions o, int in, int out)
        : opt_(std::move(o)),
          in_(in),
          out_(out),
          pictures_([dir = opt_.png_dir](int page, int) { return page_picture_path(dir, page); }, true) {}

    Key wait_key(const Machine& m) override {
        if (!opt_.png_dir.empty()) pictures_.waiting(m);
        for (;;) {
            if (auto k = dec_.next(eof_)) return *k;
            if (eof_) throw InputEnded{};
            char buf[4096];
            const ssize_t n = ::read(in_, buf, sizeof buf);
            // A read error other than EINTR counts as the end too; the decoder is asked once more
            // with eof_ set before InputEnded is thrown.
            if (n > 0) dec_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
            else if (n == 0 || errno != EINTR) eof_ = true;
        }
    }
    void pause(const Machine&, double) override {}
    void page_done(const Machine& m) override {
        if (!write_fully(out_, transcript_.page(m))) throw WriteFailed{WriteFailed::File::StandardOutput, "", errno};
        if (!opt_.png_dir.empty()) pictures_.done(m);
    }
    void exec(const Machine&, const std::string& path) override { exec_program(path); }
    void error_stop(const Machine& m) override { page_done(m); }

private:
    PipeOptions opt_;
    int in_, out_;
    KeyDecoder dec_;
    bool eof_ = false;
    Transcript transcript_;
    PagePictures pictures_;  // with --png: every page, plot pages as soon as they are complete
};

}  // namespace

std::unique_ptr<Device> make_pipe_device(const PipeOptions& options, int in_fd, int out_fd) {
    return std::make_unique<PipeDevice>(options, in_fd, out_fd);
}

void pipe_last_page(Device& pipe, const Machine& m) { pipe.page_done(m); }
